#pragma once
// The composed picture in the kitty graphics protocol: 24-bit RGB, compressed with
// zlib, in base64 chunks. Every pixel arrives as it is.

#include <string>

#include "frontends/terminal/sixel_encoder.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

// Appends the commands that show frame, each pixel as scale x scale, as image 1 at the
// cursor, replacing the image sent before; the cursor stays where it is and nothing
// scrolls, and the terminal sends no reply.
void EncodeKittyImage(const Frame& frame, int scale, std::string& out);
// Appends the command that paints area of frame (scaled as before) into image 1 where
// it is shown. False, appending nothing, when the change takes more than one command:
// kitty before 0.36 loses the place of a change sent in pieces, so a large change goes
// as a whole image.
bool EncodeKittyChange(const Frame& frame, int scale, PixelArea area, std::string& out);
// The same for any shown pixels; area in them.
void EncodeKittyImage(const ShownPixels& shown, std::string& out);
bool EncodeKittyChange(const ShownPixels& shown, PixelArea area, std::string& out);

}  // namespace tfquiz
