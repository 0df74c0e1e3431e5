#include "frontends/terminal/sixel_encoder.h"

#include <algorithm>
#include <cassert>

namespace tfquiz {

namespace {

constexpr int kBandRows = 6;

int Percent(uint8_t channel) { return (channel * 100 + 127) / 255; }

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

// count copies of the sixel character, as a repeat where that is shorter.
void AppendRun(char sixel, int count, std::string& out) {
  if (count <= 0) return;
  if (count > 3) {
    out += '!';
    AppendNumber(count, out);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

}  // namespace

PixelArea ChangedArea(const Frame& before, const Frame& after) {
  PixelArea area{kFrameWidth, kFrameHeight, 0, 0};
  for (int y = 0; y < kFrameHeight; ++y) {
    const Rgb* a = &before.pixels[static_cast<size_t>(y) * kFrameWidth];
    const Rgb* b = &after.pixels[static_cast<size_t>(y) * kFrameWidth];
    int left = 0;
    while (left < kFrameWidth && a[left] == b[left]) ++left;
    if (left == kFrameWidth) continue;
    int right = kFrameWidth;
    while (a[right - 1] == b[right - 1]) --right;
    area.left = std::min(area.left, left);
    area.right = std::max(area.right, right);
    area.top = std::min(area.top, y);
    area.bottom = y + 1;
  }
  if (area.empty()) return PixelArea{0, 0, 0, 0};
  return area;
}

namespace {

uint32_t Packed(Rgb color) { return uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b; }

size_t SlotOf(uint32_t color, size_t slotCount) {
  // Fibonacci hashing: the colours of a picture differ in few bits.
  return static_cast<size_t>((color * 0x9E3779B1u) >> 8) & (slotCount - 1);
}

}  // namespace

void SixelEncoder::Remember(uint32_t color, uint32_t reg) {
  size_t slot = SlotOf(color, lookup_.size());
  while (lookup_[slot].color != kNoColor) slot = (slot + 1) & (lookup_.size() - 1);
  lookup_[slot] = LookupSlot{color, reg};
}

void SixelEncoder::ForgetRegisters() {
  registers_.clear();
  lastHit_ = 0;
  lookup_.assign(lookup_.size(), LookupSlot{});
}

int SixelEncoder::RegisterOf(Rgb color) {
  if (lastHit_ < registers_.size() && registers_[lastHit_] == color)
    return static_cast<int>(lastHit_);
  const uint32_t packed = Packed(color);
  for (size_t slot = SlotOf(packed, lookup_.size()); lookup_[slot].color != kNoColor;
       slot = (slot + 1) & (lookup_.size() - 1)) {
    if (lookup_[slot].color == packed) {
      lastHit_ = lookup_[slot].reg;
      return static_cast<int>(lastHit_);
    }
  }
  registers_.push_back(color);
  lastHit_ = registers_.size() - 1;
  if (registers_.size() * 2 > lookup_.size()) {
    // Twice the slots, every colour anew.
    lookup_.assign(lookup_.size() * 2, LookupSlot{});
    for (size_t reg = 0; reg < registers_.size(); ++reg)
      Remember(Packed(registers_[reg]), static_cast<uint32_t>(reg));
  } else {
    Remember(packed, static_cast<uint32_t>(lastHit_));
  }
  return static_cast<int>(lastHit_);
}

void SixelEncoder::Encode(const ShownPixels& shown, PixelArea area, std::string& out) {
  if (!keepsUnpainted_) area = PixelArea{0, 0, shown.width, shown.height};
  const int width = shown.width;
  const int height = shown.height;
  const int firstBand = area.top / kBandRows;
  const int endBand = (area.bottom + kBandRows - 1) / kBandRows;
  const int left = area.left;
  const int columns = area.right - left;

  // The bands first: the registers they use are known, and defined, after them.
  std::string& body = body_;
  body.clear();
  // Bands above the change are passed over.
  body.append(static_cast<size_t>(firstBand), '-');
  for (int band = firstBand; band < endBand; ++band) {
    const int top = band * kBandRows;
    const int rows = std::min(kBandRows, height - top);
    // Every register's sixel in every column of the band; the lines of the registers
    // used are cleared again once written, so the whole store is cleared only once.
    const size_t storeBytes = static_cast<size_t>(kRegisters + 1) * columns;
    if (sixels_.size() != storeBytes) sixels_.assign(storeBytes, 0);
    used_.assign(kRegisters + 1, false);
    for (int row = 0; row < rows; ++row) {
      const int y = top + row;
      const auto bit = static_cast<uint8_t>(1 << row);
      // Neighbours mostly share their colour: its register is looked up once a run.
      Rgb runColor = shown.at(left, y);
      int reg = std::min(RegisterOf(runColor), kRegisters);
      for (int x = 0; x < columns; ++x) {
        const Rgb& color = shown.at(left + x, y);
        if (!(color == runColor)) {
          runColor = color;
          reg = std::min(RegisterOf(color), kRegisters);
        }
        sixels_[static_cast<size_t>(reg) * columns + x] |= bit;
        used_[static_cast<size_t>(reg)] = true;
      }
    }
    bool firstColor = true;
    for (int reg = 0; reg < kRegisters; ++reg) {
      if (!used_[static_cast<size_t>(reg)]) continue;
      if (!firstColor) body += '$';  // back to the band's left edge
      firstColor = false;
      body += '#';
      AppendNumber(reg, body);
      AppendRun('?', left, body);
      const uint8_t* bits = &sixels_[static_cast<size_t>(reg) * columns];
      int pendingBlanks = 0;
      for (int x = 0; x < columns;) {
        int run = 1;
        while (x + run < columns && bits[x + run] == bits[x]) ++run;
        if (bits[x] == 0) {
          pendingBlanks += run;
        } else {
          AppendRun('?', pendingBlanks, body);
          pendingBlanks = 0;
          AppendRun(static_cast<char>('?' + bits[x]), run, body);
        }
        x += run;
      }
      // Blanks at the end of a colour's line are left out.
      std::fill_n(&sixels_[static_cast<size_t>(reg) * columns], columns, 0);
    }
    if (used_[kRegisters])
      std::fill_n(&sixels_[static_cast<size_t>(kRegisters) * columns], columns, 0);
    if (band + 1 < endBand) body += '-';
  }
  if (registers_.size() > static_cast<size_t>(kRegisters)) {
    // Start over with fresh registers, and all of the picture; the machine never shows
    // more than a few dozen colours in one picture.
    ForgetRegisters();
    for (int y = 0; y < height; y += shown.scale) {
      for (int x = 0; x < width; x += shown.scale) RegisterOf(shown.at(x, y));
    }
    assert(registers_.size() <= static_cast<size_t>(kRegisters));
    Encode(shown, PixelArea{0, 0, width, height}, out);
    return;
  }

  // Aspect 1:1; pixels not painted keep what the screen shows, where the terminal
  // honours that.
  out += keepsUnpainted_ ? "\x1BP0;1;0q\"1;1;" : "\x1BP0;0;0q\"1;1;";
  AppendNumber(width, out);
  out += ';';
  AppendNumber(height, out);
  for (size_t i = 0; i < registers_.size(); ++i) {
    out += '#';
    AppendNumber(static_cast<int>(i), out);
    out += ";2;";
    AppendNumber(Percent(registers_[i].r), out);
    out += ';';
    AppendNumber(Percent(registers_[i].g), out);
    out += ';';
    AppendNumber(Percent(registers_[i].b), out);
  }
  out += body;
  out += "\x1B\\";
}

}  // namespace tfquiz
