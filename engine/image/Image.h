#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A decoded picture: RGBA8 pixels, rows from the top. Decodes PNG and JPEG from memory and
// encodes PNG and JPEG to files. A picture larger than the limits below is refused before its
// pixels are allocated, so a small file cannot claim gigabytes.
class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, RAW };

    static constexpr int MAX_DIMENSION = 8192;
    static constexpr std::size_t MAX_PIXELS = 16u * 1024u * 1024u;

    ENGINE_CREATE_FUNC(Image)

    Image();
    ~Image() override;
    bool init() { return true; }

    // Replaces the content; on failure the image is left empty and false is returned.
    bool initWithImageData(const unsigned char* data, std::size_t length);
    bool initWithImageFile(const std::string& path);
    // RGBA8 pixels, width * height * 4 bytes (copied).
    bool initWithRawData(const unsigned char* rgba, std::size_t length, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _pixels.empty(); }
    // RGBA8, width * height * 4 bytes; null when empty.
    const unsigned char* getData() const { return _pixels.empty() ? nullptr : _pixels.data(); }
    std::size_t getDataLen() const { return _pixels.size(); }
    const std::vector<unsigned char>& getPixels() const { return _pixels; }
    Format getFileType() const { return _fileType; }
    // True when the source carried an alpha channel.
    bool hasAlpha() const { return _hasAlpha; }

    // PNG (with alpha unless isToRGB) or JPEG by the file's extension (".png", ".jpg", ".jpeg").
    // Relative paths go under the writable path.
    bool saveToFile(const std::string& path, bool isToRGB = false) const;

    // Encoders used by saveToFile; empty on failure.
    static std::vector<unsigned char> encodePNG(const unsigned char* rgba, int width, int height,
                                                bool withAlpha);
    static std::vector<unsigned char> encodeJPEG(const unsigned char* rgba, int width, int height,
                                                 int quality = 90);
    static Format detectFormat(const unsigned char* data, std::size_t length);
    // The size a PNG or JPEG declares in its header, read without decoding any pixel; false
    // for any other data, a header cut short or a size of zero.
    static bool readSize(const unsigned char* data, std::size_t length, int* width, int* height);
    // By the extension, in any case: PNG for ".png", JPG for ".jpg" and ".jpeg", else UNKNOWN.
    static Format formatForFileName(const std::string& path);

private:
    void clear();
    bool decodePNG(const unsigned char* data, std::size_t length);
    bool decodeJPEG(const unsigned char* data, std::size_t length);

    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    Format _fileType = Format::UNKNOWN;
    std::vector<unsigned char> _pixels;
};

}  // namespace engine
