"""Just enough PNG for the documentation tools: read 8-bit RGB(A) or grey pictures,
crop, resample by area and write 8-bit RGB, with nothing but the standard library
(Debian's python3 has no imaging module by default)."""

import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type -> samples per pixel


class Image:
    """Rows of (r, g, b) tuples."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    @staticmethod
    def filled(width, height, colour):
        return Image(width, height, [[colour] * width for _ in range(height)])

    def crop(self, left, top, right, bottom):
        """The part from (left, top) up to, not including, (right, bottom)."""
        if not (0 <= left < right <= self.width and 0 <= top < bottom <= self.height):
            raise ValueError(f"crop {left},{top}-{right},{bottom} outside {self.width}x{self.height}")
        return Image(right - left, bottom - top, [row[left:right] for row in self.rows[top:bottom]])

    def resized(self, width, height):
        """Each target pixel is the average over the source area it covers, so a large
        reduction stays smooth and an enlargement keeps the dots square."""
        weights_x = _area_weights(self.width, width)
        weights_y = _area_weights(self.height, height)
        # Columns first, then rows: two passes over one dimension each.
        narrowed = []
        for row in self.rows:
            narrowed.append([_mix([(row[i], w) for i, w in taps]) for taps in weights_x])
        rows = []
        for taps in weights_y:
            rows.append([_mix([(narrowed[i][x], w) for i, w in taps]) for x in range(width)])
        return Image(width, height, rows)

    def paste(self, other, left, top):
        for y, row in enumerate(other.rows):
            self.rows[top + y][left : left + other.width] = row

    def write(self, path):
        raw = bytearray()
        for row in self.rows:
            raw.append(0)  # filter: none; zlib does the work
            for r, g, b in row:
                raw += bytes((r, g, b))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(_SIGNATURE)
            out.write(_chunk(b"IHDR", header))
            out.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            out.write(_chunk(b"IEND", b""))


def read(path):
    with open(path, "rb") as source:
        data = source.read()
    if not data.startswith(_SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    at = len(_SIGNATURE)
    compressed = bytearray()
    width = height = colour_type = None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in _CHANNELS or interlace != 0:
                raise ValueError(f"{path}: only 8-bit, non-interlaced grey or RGB pictures")
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    channels = _CHANNELS[colour_type]
    pixels = _unfilter(zlib.decompress(bytes(compressed)), width, height, channels)
    rows = []
    stride = width * channels
    for y in range(height):
        line = pixels[y * stride : (y + 1) * stride]
        if channels >= 3:
            rows.append([tuple(line[x * channels : x * channels + 3]) for x in range(width)])
        else:
            rows.append([(line[x * channels],) * 3 for x in range(width)])
    return Image(width, height, rows)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, width, height, channels):
    stride = width * channels
    out = bytearray(stride * height)
    previous = bytearray(stride)
    at = 0
    for y in range(height):
        kind = data[at]
        line = bytearray(data[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                upper_left = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, up, upper_left)) & 0xFF
        out[y * stride : (y + 1) * stride] = line
        previous = line
    return out


def _area_weights(source_size, target_size):
    """For each target pixel, the source pixels it covers and how much of each."""
    scale = source_size / target_size
    table = []
    for target in range(target_size):
        begin, end = target * scale, (target + 1) * scale
        taps = []
        index = int(begin)
        while index < end and index < source_size:
            overlap = min(end, index + 1) - max(begin, index)
            if overlap > 1e-9:
                taps.append((index, overlap / scale))
            index += 1
        table.append(taps)
    return table


def _mix(weighted):
    return tuple(min(255, int(round(sum(c[k] * w for c, w in weighted)))) for k in range(3))
