// Writes the game's two pictures from their pixel descriptions:
//   make-pictures TILES.gif ICON.png
// The tile strip is a GIF89a with a two-entry colour table and no
// transparency; the icon a 24-bit PNG without alpha. Both are committed in
// resources/, and a test checks that they match what this writes.
#include "IconPixels.h"
#include "TilePixels.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using namespace vrangsti::pictures;

void Put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32Big(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    }
}

// LZW as plain literals: a clear code before every two pixels keeps the
// code width at three bits, which every GIF decoder reads alike.
Bytes LzwLiterals(const std::vector<unsigned char>& indices)
{
    constexpr unsigned Clear = 4;
    constexpr unsigned End = 5;
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    auto emit = [&](unsigned code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<unsigned char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) {
            emit(Clear);
        }
        emit(indices[i]);
    }
    emit(End);
    if (count > 0) {
        packed.push_back(static_cast<unsigned char>(bits & 0xFF));
    }
    return packed;
}

Bytes TileStripGif()
{
    const int width = TileWidth * TileCount;
    const int height = TileHeight;
    std::vector<unsigned char> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            indices.push_back(TileInk(x / TileWidth + 1, x % TileWidth, y) ? 0 : 1);
        }
    }

    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(0x80);  // global colour table of 2 entries, 1 bit of colour resolution
    out.push_back(0);     // background: entry 0
    out.push_back(0);     // no aspect ratio
    out.insert(out.end(), NearBlack, NearBlack + 3);
    out.insert(out.end(), Green, Green + 3);
    // Image descriptor: the whole picture, no local table, not interlaced.
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);
    out.push_back(2);  // LZW minimum code size
    const Bytes data = LzwLiterals(indices);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<unsigned char>(size));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    out.push_back(0);     // end of the image data
    out.push_back(0x3B);  // trailer
    return out;
}

std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return crc ^ 0xFFFFFFFFU;
}

void PngChunk(Bytes& out, const char* type, const Bytes& data)
{
    Put32Big(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32Big(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) blocks: the icon is 3 KiB.
Bytes ZlibStored(const Bytes& raw)
{
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        Put16(out, static_cast<unsigned>(size));
        Put16(out, static_cast<unsigned>(~size & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32Big(out, (b << 16) | a);
    return out;
}

Bytes IconPng()
{
    const auto pixels = IconPixels();
    Bytes raw;
    for (int y = 0; y < IconSize; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < IconSize; ++x) {
            const Colour c = pixels[static_cast<std::size_t>(y * IconSize + x)];
            raw.insert(raw.end(), {c.Red, c.Green, c.Blue});
        }
    }
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32Big(header, IconSize);
    Put32Big(header, IconSize);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", ZlibStored(raw));
    PngChunk(out, "IEND", {});
    return out;
}

bool Write(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-pictures TILES.gif ICON.png\n");
        return 2;
    }
    if (!Write(argv[1], TileStripGif()) || !Write(argv[2], IconPng())) {
        std::fprintf(stderr, "make-pictures: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
