/*
 * Checks decoding, encoding, size probing and saving of PNG and JPEG pictures. The helpers at the
 * top produce the input: a synthetic RGBA picture, a PNG assembled byte by byte, and encoded files
 * whose headers are patched to claim another size. The tests feed these to the image class and
 * look at pixels, dimensions and the empty state after a failure. The patched files depend on
 * fixed byte offsets in the encoder's output, so a change in its chunk layout would affect them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The fixture drains the autorelease pool at the end.
class ImageTest : public ludo_test::EngineFixture {};

// Builds RGBA rows from the top down: red grows with x, green with y, blue along the diagonal, and
// alpha is 255 in the left half and 128 in the right. Both sides must be at least 2, because w - 1
// and h - 1 are divisors. In a 2 x 2 picture the pixel at x = 1, y = 0 is 255, 0, 127, 128.
std::vector<unsigned char> gradient(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / (w - 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
            p[2] = static_cast<unsigned char>((x + y) * 255 / (w + h - 2));
            p[3] = static_cast<unsigned char>(x < w / 2 ? 255 : 128);
        }
    }
    return px;
}

// Computes the CRC-32 that PNG puts after each chunk, bit by bit without a table. The register
// starts with all bits set and is inverted at the end; both steps belong to the checksum, and a
// decoder would compute another value without them.
std::uint32_t crc32(const unsigned char* data, std::size_t n) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first: 64 becomes 00 00 00 40.
void putBigEndian(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

// A valid PNG written by hand (stored deflate blocks), for sizes our encoder will not write.
std::vector<unsigned char> handMadePng(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each PNG row begins with a filter byte; 0 means the samples that follow are stored
        // unfiltered.
        raw.push_back(0);
        raw.insert(raw.end(), static_cast<std::size_t>(width) * 4, 0x80);
    }
    // The two-byte zlib header that has to precede the deflate blocks.
    std::vector<unsigned char> z = {0x78, 0x01};
    // The two running sums of Adler-32, which zlib takes over the uncompressed bytes, filter bytes
    // included.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so 70000 bytes would become blocks of 65535 and 4465.
    // The test for at == 0 lets empty data through once, since a stream needs a final block, and
    // the break below then ends the loop.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The low bit marks the last block; the other bits are zero, which selects the stored type
        // and pads to a whole byte.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        // The length is followed by its complement, which decoders compare with it. Both go low
        // byte first, unlike the PNG fields.
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (at == raw.size()) break;
    }
    const std::uint32_t adler = (b << 16) | a;
    // The checksum closing the zlib stream goes high byte first.
    for (int i = 3; i >= 0; --i) z.push_back(static_cast<unsigned char>(adler >> (8 * i)));

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Appends one chunk: length, tag, data, checksum. The length counts the data alone, while the
    // checksum covers tag and data, which is why start is taken after the length has been written.
    auto chunk = [&out](const char* tag, const std::vector<unsigned char>& data) {
        unsigned char len[4];
        putBigEndian(len, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), len, len + 4);
        const std::size_t start = out.size();
        out.insert(out.end(), tag, tag + 4);
        out.insert(out.end(), data.begin(), data.end());
        unsigned char crc[4];
        putBigEndian(crc, crc32(&out[start], out.size() - start));
        out.insert(out.end(), crc, crc + 4);
    };
    // The three bytes left at zero select deflate, the standard filter set and no interlacing.
    std::vector<unsigned char> header(13, 0);
    putBigEndian(&header[0], width);
    putBigEndian(&header[4], height);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// A PNG whose header claims another size (the header's checksum made to match).
std::vector<unsigned char> pngClaiming(std::uint32_t width, std::uint32_t height) {
    const std::vector<unsigned char> px = gradient(2, 2);
    std::vector<unsigned char> bytes = Image::encodePNG(px.data(), 2, 2, true);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... CRC after 13 data bytes.
    putBigEndian(&bytes[16], width);
    putBigEndian(&bytes[20], height);
    // The checksum covers the tag and 13 data bytes, 17 in all from offset 12, and so sits at 12 +
    // 17 = 29. With the old one in place a decoder could reject the file for its checksum before
    // looking at the size.
    putBigEndian(&bytes[29], crc32(&bytes[12], 17));
    return bytes;
}

// A JPEG whose frame header claims another size.
std::vector<unsigned char> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    const std::vector<unsigned char> px = gradient(8, 8);
    std::vector<unsigned char> bytes = Image::encodeJPEG(px.data(), 8, 8);
    // Looks for the baseline frame marker FF C0. Two length bytes and one precision byte follow
    // it, so the height is at i + 5 and the width at i + 7, height first. The bound keeps i + 8
    // inside the data.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return bytes;
}

TEST_F(ImageTest, DecodesAShippedPngFile) {
    // Made by the repository's own sheet tool, not by this encoder.
    RefPtr<Image> image(Image::create());
    ASSERT_TRUE(image->initWithImageFile("star.png"));
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 16);
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    EXPECT_TRUE(image->hasAlpha());
    ASSERT_EQ(image->getDataLen(), 16u * 16u * 4u);
    const unsigned char* corner = image->getData();
    EXPECT_EQ(corner[3], 0) << "the corner is transparent";
    // The pixel at x = 8, y = 8: eight rows of 16 plus 8 is pixel 136, at byte 544.
    const unsigned char* centre = image->getData() + (8 * 16 + 8) * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 230);
    EXPECT_EQ(centre[2], 60);
    EXPECT_EQ(centre[3], 255);
}

TEST_F(ImageTest, PngAndJpegRoundTripThroughMemory) {
    // Neither side is a multiple of 8, so the JPEG pass also covers partly filled blocks at the
    // edges.
    const int w = 37, h = 21;
    const std::vector<unsigned char> px = gradient(w, h);

    const std::vector<unsigned char> png = Image::encodePNG(px.data(), w, h, true);
    RefPtr<Image> fromPng(Image::create());
    ASSERT_TRUE(fromPng->initWithImageData(png.data(), png.size()));
    EXPECT_EQ(fromPng->getWidth(), w);
    EXPECT_EQ(fromPng->getHeight(), h);
    EXPECT_EQ(fromPng->getPixels(), px) << "PNG is lossless, alpha included";

    const std::vector<unsigned char> opaque = Image::encodePNG(px.data(), w, h, false);
    RefPtr<Image> fromRgb(Image::create());
    ASSERT_TRUE(fromRgb->initWithImageData(opaque.data(), opaque.size()));
    EXPECT_FALSE(fromRgb->hasAlpha());
    // Byte 147 is the alpha of the last pixel in the first row. The source has 128 there, so 255
    // shows that it was not carried over.
    EXPECT_EQ(fromRgb->getData()[w * 4 - 1], 255) << "no alpha channel reads as opaque";

    const std::vector<unsigned char> jpeg = Image::encodeJPEG(px.data(), w, h, 95);
    RefPtr<Image> fromJpeg(Image::create());
    ASSERT_TRUE(fromJpeg->initWithImageData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(fromJpeg->getFileType(), Image::Format::JPG);
    EXPECT_EQ(fromJpeg->getWidth(), w);
    EXPECT_EQ(fromJpeg->getHeight(), h);
    EXPECT_FALSE(fromJpeg->hasAlpha());
    int worst = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Alpha bytes are checked exactly and kept out of the colour error, since the source has
        // 128 in its right half.
        if (i % 4 == 3) {
            EXPECT_EQ(fromJpeg->getPixels()[i], 255);
            continue;
        }
        worst = std::max(worst, std::abs(int(fromJpeg->getPixels()[i]) - int(px[i])));
    }
    EXPECT_LT(worst, 40) << "lossy, but close";
}

TEST_F(ImageTest, BadInputFailsCleanlyAndLeavesTheImageEmpty) {
    const std::vector<unsigned char> px = gradient(64, 64);
    const std::vector<unsigned char> png = Image::encodePNG(px.data(), 64, 64, true);
    const std::vector<unsigned char> jpeg = Image::encodeJPEG(px.data(), 64, 64);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", std::vector<unsigned char>(100, 0x5a)},
        {"a PNG signature alone", std::vector<unsigned char>(png.begin(), png.begin() + 8)},
        {"a PNG cut in half", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)},
        {"a PNG with its data scrambled", png},
        {"a JPEG start marker alone", {0xff, 0xd8, 0xff}},
        {"a JPEG cut in half", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"a PNG claiming 100000 x 100000", pngClaiming(100000, 100000)},
        {"a PNG claiming 5000 x 5000 (over the pixel limit)", pngClaiming(5000, 5000)},
        {"a JPEG claiming 60000 x 60000", jpegClaiming(60000, 60000)},
        {"a PNG claiming 0 x 10", pngClaiming(0, 10)},
        {"a well-formed PNG wider than the limit", handMadePng(Image::MAX_DIMENSION + 1, 1)},
    };
    // Index 4 is the scrambled row, so this line depends on the order of the table. Starting at 60
    // keeps the signature and header chunk, which end at byte 33, and stopping 20 bytes early
    // keeps the 12-byte end chunk. The damage therefore lies past the header.
    for (std::size_t i = 60; i < cases[4].bytes.size() - 20; ++i) cases[4].bytes[i] ^= 0xa5;

    RefPtr<Image> image(Image::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads a good picture first in each round; otherwise the image would already be empty and
        // the checks below would prove nothing about the failed load.
        ASSERT_TRUE(image->initWithImageData(png.data(), png.size()));
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(image->isEmpty());
        EXPECT_EQ(image->getWidth(), 0);
        EXPECT_EQ(image->getData(), nullptr);
    }
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageFile("no/such/picture.png"));
    // 64 x 64 RGBA needs 16384 bytes, and this passes 16383.
    EXPECT_FALSE(image->initWithRawData(px.data(), px.size() - 1, 64, 64));
    EXPECT_TRUE(Image::encodePNG(px.data(), 0, 64, true).empty());
}

TEST_F(ImageTest, TheHeaderGivesTheSizeWithoutAPixelDecoded) {
    const std::vector<unsigned char> px = gradient(64, 48);
    const std::vector<unsigned char> png = Image::encodePNG(px.data(), 64, 48, true);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int width;  // 0: no size
        int height;
    };
    // A PNG header holds the height in bytes 20 to 23, so a cut to 23 bytes loses its last byte.
    // 0x80000000 is one more than a 32-bit int can hold, so it counts as no size.
    const Case cases[] = {
        {"a PNG", png, 64, 48},
        {"a JPEG", Image::encodeJPEG(px.data(), 64, 48), 64, 48},
        // Sizes no decoder here would take: only the header is read.
        {"a PNG declaring 100000 x 100000", pngClaiming(100000, 100000), 100000, 100000},
        {"a JPEG declaring 60000 x 30000", jpegClaiming(60000, 30000), 60000, 30000},
        {"a PNG declaring 0 x 10", pngClaiming(0, 10), 0, 0},
        {"a PNG declaring more than 2^31", pngClaiming(0x80000000u, 1), 0, 0},
        {"a PNG cut inside its header", std::vector<unsigned char>(png.begin(), png.begin() + 23), 0, 0},
        {"a JPEG start marker alone", {0xff, 0xd8, 0xff}, 0, 0},
        {"garbage", std::vector<unsigned char>(100, 0x5a), 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int width = -1;
        int height = -1;
        // The expected return value comes from the width column: a row with width 0 expects false,
        // and its output values are then not looked at.
        EXPECT_EQ(Image::readSize(c.bytes.data(), c.bytes.size(), &width, &height), c.width > 0);
        if (c.width == 0) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(ImageTest, AcceptsAWellFormedPictureAtTheLimit) {
    // The hand-made encoder is right: the same picture one pixel narrower decodes.
    const std::vector<unsigned char> bytes = handMadePng(Image::MAX_DIMENSION, 1);
    RefPtr<Image> image(Image::create());
    ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(image->getWidth(), Image::MAX_DIMENSION);
    // The hand-made rows hold 0x80 in every sample, so the first byte shows that pixels were
    // decoded and not just the header.
    EXPECT_EQ(image->getData()[0], 0x80);
}

TEST_F(ImageTest, SavesUnderTheWritablePath) {
    const std::vector<unsigned char> px = gradient(10, 6);
    RefPtr<Image> image(Image::create());
    ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), 10, 6));
    ASSERT_TRUE(image->saveToFile("saved.png"));
    ASSERT_TRUE(image->saveToFile("saved.jpg"));
    // Saving fails for an extension with no encoder, and for a path that climbs out of the
    // writable folder.
    EXPECT_FALSE(image->saveToFile("saved.bmp"));
    EXPECT_FALSE(image->saveToFile("../outside.png"));
    for (const char* name : {"saved.png", "saved.jpg"}) {
        SCOPED_TRACE(name);
        RefPtr<Image> back(Image::create());
        // The full path makes the load read from the writable folder itself, where the save is
        // expected to have put the file.
        ASSERT_TRUE(back->initWithImageFile(FileUtils::getInstance()->getWritablePath() + name));
        EXPECT_EQ(back->getWidth(), 10);
        EXPECT_EQ(back->getHeight(), 6);
    }
}

TEST_F(ImageTest, TheFileNameChoosesTheFormatInAnyCase) {
    const struct {
        const char* name;
        Image::Format format;
    } cases[] = {
        {"a.png", Image::Format::PNG},   {"dir/A.PNG", Image::Format::PNG},
        {"b.jpg", Image::Format::JPG},   {"b.JpEg", Image::Format::JPG},
        {"c.bmp", Image::Format::UNKNOWN}, {"png", Image::Format::UNKNOWN},
        {"d.png.txt", Image::Format::UNKNOWN}, {"", Image::Format::UNKNOWN},
    };
    // The last extension decides, whatever its case: "d.png.txt" is not a PNG, and "png" has no
    // dot and so no extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::formatForFileName(c.name), c.format);
    }
}

}  // namespace
