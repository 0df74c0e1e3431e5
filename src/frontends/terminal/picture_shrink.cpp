#include "frontends/terminal/picture_shrink.h"

#include <algorithm>
#include <array>

namespace tfquiz {

namespace {

// Within this much of half size the picture is drawn at exactly half: every shown
// pixel then covers two by two of the frame's, and no stroke falls between two.
constexpr int kSnapPercent = 10;

// Fixed point: a source pixel's share of one shown pixel, in 1/kUnit.
constexpr int kUnit = 1 << 12;

struct Share {
  int source;
  int weight;  // of kUnit
};

// For each of shown pixels along an axis of sourceLength, the source pixels it covers
// and by how much (at most three at half size or more).
std::vector<std::array<Share, 3>> Shares(int sourceLength, int shown) {
  std::vector<std::array<Share, 3>> shares(static_cast<size_t>(shown));
  for (int i = 0; i < shown; ++i) {
    // [begin, end) in source pixels times shown.
    const long begin = static_cast<long>(i) * sourceLength;
    const long end = begin + sourceLength;
    std::array<Share, 3>& of = shares[static_cast<size_t>(i)];
    of.fill(Share{static_cast<int>(begin / shown), 0});
    int taken = 0;
    int count = 0;
    for (long s = begin / shown; s * shown < end && count < 3; ++s, ++count) {
      const long covered = std::min(end, (s + 1) * shown) - std::max(begin, s * shown);
      const int weight = static_cast<int>(covered * kUnit / sourceLength);
      of[static_cast<size_t>(count)] = Share{static_cast<int>(s), weight};
      taken += weight;
    }
    of[0].weight += kUnit - taken;  // rounding, so that the shares make one
  }
  return shares;
}

}  // namespace

ShrunkSize ShrunkPictureSize(int widthPx, int heightPx) {
  if (widthPx >= kFrameWidth && heightPx >= kFrameHeight) return {};
  ShrunkSize size;
  if (static_cast<long>(widthPx) * kFrameHeight <= static_cast<long>(heightPx) * kFrameWidth) {
    size = {widthPx, widthPx * kFrameHeight / kFrameWidth};
  } else {
    size = {heightPx * kFrameWidth / kFrameHeight, heightPx};
  }
  if (size.width < kSmallestLegibleWidth || size.height < kSmallestLegibleHeight) return {};
  if (size.width * 100 < kSmallestLegibleWidth * (100 + kSnapPercent))
    size = {kSmallestLegibleWidth, kSmallestLegibleHeight};
  return size;
}

void ShrinkFrame(const Frame& frame, ShrunkSize size, ShrinkColors colors, ShrunkImage& out) {
  out.size = size;
  out.pixels.resize(static_cast<size_t>(size.width) * size.height);
  const std::vector<std::array<Share, 3>> across = Shares(kFrameWidth, size.width);
  const std::vector<std::array<Share, 3>> down = Shares(kFrameHeight, size.height);
  Rgb* at = out.pixels.data();
  for (int y = 0; y < size.height; ++y) {
    const std::array<Share, 3>& rows = down[static_cast<size_t>(y)];
    for (int x = 0; x < size.width; ++x, ++at) {
      const std::array<Share, 3>& columns = across[static_cast<size_t>(x)];
      if (colors == ShrinkColors::Blend) {
        long r = 0, g = 0, b = 0;
        for (const Share& row : rows) {
          if (row.weight == 0) continue;
          for (const Share& column : columns) {
            const long weight = static_cast<long>(row.weight) * column.weight;
            if (weight == 0) continue;
            const Rgb& pixel = frame.at(column.source, row.source);
            r += pixel.r * weight;
            g += pixel.g * weight;
            b += pixel.b * weight;
          }
        }
        constexpr long kWhole = static_cast<long>(kUnit) * kUnit;
        *at = Rgb{static_cast<uint8_t>((r + kWhole / 2) / kWhole),
                  static_cast<uint8_t>((g + kWhole / 2) / kWhole),
                  static_cast<uint8_t>((b + kWhole / 2) / kWhole)};
        continue;
      }
      // The colour with the largest share. Near equals are decided for the one that
      // differs from the pixels left of and above this one: a stroke of one dot that
      // falls half on this pixel and half on its neighbour is kept.
      std::array<Rgb, 9> seen{};
      std::array<long, 9> shares{};
      int distinct = 0;
      for (const Share& row : rows) {
        for (const Share& column : columns) {
          const long weight = static_cast<long>(row.weight) * column.weight;
          if (weight == 0) continue;
          const Rgb& pixel = frame.at(column.source, row.source);
          int i = 0;
          while (i < distinct && !(seen[static_cast<size_t>(i)] == pixel)) ++i;
          if (i == distinct) seen[static_cast<size_t>(distinct++)] = pixel;
          shares[static_cast<size_t>(i)] += weight;
        }
      }
      constexpr long kNearlyEqual = static_cast<long>(kUnit) * kUnit / 16;
      for (int i = 0; i < distinct; ++i) {
        const Rgb& color = seen[static_cast<size_t>(i)];
        if (x > 0 && !(at[-1] == color)) shares[static_cast<size_t>(i)] += kNearlyEqual;
        if (y > 0 && !(at[-size.width] == color)) shares[static_cast<size_t>(i)] += kNearlyEqual;
      }
      int best = 0;
      for (int i = 1; i < distinct; ++i) {
        if (shares[static_cast<size_t>(i)] > shares[static_cast<size_t>(best)]) best = i;
      }
      *at = seen[static_cast<size_t>(best)];
    }
  }
}

PixelArea ShrunkArea(PixelArea area, ShrunkSize size) {
  if (area.empty()) return PixelArea{0, 0, 0, 0};
  return PixelArea{area.left * size.width / kFrameWidth, area.top * size.height / kFrameHeight,
                   (area.right * size.width + kFrameWidth - 1) / kFrameWidth,
                   (area.bottom * size.height + kFrameHeight - 1) / kFrameHeight};
}

}  // namespace tfquiz
