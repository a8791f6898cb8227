/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA8 pixels, and encodes such pixels back to
 * either format. The init methods empty the image first and fill it only on success, so a failed
 * load leaves no old pixels behind. Loading picks the decoder by the leading bytes, while saving
 * picks the encoder by the file name. PNG goes through libpng's simplified API; JPEG goes through
 * free functions that catch libjpeg's error jumps and report plain success or failure. Decoders
 * check the size limits before allocating pixels.
 */
#include "engine/image/Image.h"

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Each side is checked before the product, so the multiplication only sees bounded numbers. A long
// thin image can pass the side limits and still fail on its pixel count, or the reverse.
bool withinLimits(unsigned long width, unsigned long height) {
    if (width == 0 || height == 0) return false;
    if (width > static_cast<unsigned long>(Image::MAX_DIMENSION) ||
        height > static_cast<unsigned long>(Image::MAX_DIMENSION)) {
        return false;
    }
    return width * height <= Image::MAX_PIXELS;
}

// The suffix must be given in lower case, since only the text is folded. Folding covers ASCII
// letters alone and does not depend on the locale: "A.PNG" ends with ".png".
bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decoder's set-up point. Only libjpeg's own C frames lie in between, and the decoding
// functions below hold no objects with destructors across that point.
struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool truncated;
};

// The value 1 makes the decoder's or encoder's setjmp appear to return a second time, now nonzero,
// which leads into its clean-up branch.
void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Negative levels are warnings. When the input runs out, libjpeg only warns and carries on with
// made-up data, so the flag is the one sign that the picture is cut short. Other warnings are
// tolerated.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void jpegOutputMessage(j_common_ptr) {}

// Zeroes a decompressor and routes its errors to err (the caller's setjmp) and its warnings
// to the truncation flag; nothing is printed.
void prepareDecompress(jpeg_decompress_struct* cinfo, JpegError* err) {
    std::memset(cinfo, 0, sizeof *cinfo);
    std::memset(err, 0, sizeof *err);
    // jpeg_std_error fills in the whole manager, so the three replacements must follow it.
    cinfo->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jpegErrorExit;
    err->mgr.emit_message = jpegEmitMessage;
    err->mgr.output_message = jpegOutputMessage;
}

// Decodes into *out (RGBA8); false on any error. out is sized here before the pixels are read.
bool decodeJpegInto(const unsigned char* data, std::size_t length, std::vector<unsigned char>* out,
                    int* width, int* height) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    prepareDecompress(&cinfo, &err);
    // Set after the error manager is ready and before the first libjpeg call that can fail; an
    // earlier error would have no valid place to jump to. The zeroed structure lets the destroy
    // call cope with a decompressor that was never fully created.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    // The header alone gives the size, so oversized images are refused before any pixel memory is
    // taken.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !withinLimits(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Must come between reading the header, which picks a default colour space, and starting the
    // decompression, which fixes it. The fourth byte of each pixel comes out as 255.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || !withinLimits(cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4u;
    // The vector belongs to the caller, so a later error jump out of this function skips no
    // destructor.
    out->assign(stride * cinfo.output_height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg advances output_scanline itself, so the target row follows from it, top row
        // first. At width 100 the stride is 400 and row 2 starts at byte 800.
        JSAMPROW row = out->data() + stride * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    }
    // A count of rows is not enough, because libjpeg still delivers every row of a cut-off file.
    const bool complete = cinfo.output_scanline == cinfo.output_height && !err.truncated;
    // Finishing before all rows are read is itself a fatal libjpeg error, hence the condition. The
    // call reads on to the end marker and may set the truncation flag there, which is why the
    // return tests it again.
    if (complete) jpeg_finish_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    return complete && !err.truncated;
}

// The frame size from the markers before the first scan; no pixel is decoded.
bool readJpegSize(const unsigned char* data, std::size_t length, unsigned long* width, unsigned long* height) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    prepareDecompress(&cinfo, &err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    // TRUE demands a real image: a stream holding only tables raises an error and comes back
    // through the setjmp branch. The size limits are not applied here.
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Expects checked dimensions and quality from encodeJPEG. On success *buffer holds memory
// allocated by libjpeg, which the caller must free.
bool encodeJpegInto(const unsigned char* rgba, int width, int height, int quality,
                    unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    // Defaults depend on in_color_space, so that is set first; the quality comes after because the
    // defaults would overwrite it. The alpha byte is skipped, as JPEG stores no transparency.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast only satisfies libjpeg's non-const row type; the compressor reads the row and
        // does not write to it.
        JSAMPROW row = const_cast<unsigned char*>(rgba) + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what is still buffered and sets the final buffer and size, so neither is usable
    // before this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

void Image::clear() {
    _width = _height = 0;
    _hasAlpha = false;
    _fileType = Format::UNKNOWN;
    _pixels.clear();
    // Clearing a vector keeps its capacity; this asks for the pixel memory to be given back as
    // well.
    _pixels.shrink_to_fit();
}

// Goes by content, never by name, and checks the length before each comparison, so short or empty
// input gives UNKNOWN. A match says nothing about whether the rest decodes.
Image::Format Image::detectFormat(const unsigned char* data, std::size_t length) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data) return Format::UNKNOWN;
    if (length >= 8 && std::memcmp(data, pngSignature, 8) == 0) return Format::PNG;
    if (length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPG;
    return Format::UNKNOWN;
}

// Reads the size without decoding pixels. It does not apply the decoder's limits, so a size
// reported here may still be refused on loading. Either output may be null, and both are left
// alone on failure.
bool Image::readSize(const unsigned char* data, std::size_t length, int* width, int* height) {
    unsigned long w = 0;
    unsigned long h = 0;
    switch (detectFormat(data, length)) {
        case Format::PNG:
            // The decoder takes IHDR only as the first chunk: its length, its name, then the size.
            if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
            // PNG stores numbers with the high byte first: 00 00 02 D0 gives 720. The casts come
            // before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
            // signed int.
            w = (static_cast<unsigned long>(data[16]) << 24) | (static_cast<unsigned long>(data[17]) << 16) |
                (static_cast<unsigned long>(data[18]) << 8) | data[19];
            h = (static_cast<unsigned long>(data[20]) << 24) | (static_cast<unsigned long>(data[21]) << 16) |
                (static_cast<unsigned long>(data[22]) << 8) | data[23];
            break;
        case Format::JPG:
            if (!readJpegSize(data, length, &w, &h)) return false;
            break;
        default:
            return false;
    }
    // The upper bound is the largest 32-bit int, which keeps the casts below from changing the
    // value.
    if (w == 0 || h == 0 || w > 0x7fffffffUL || h > 0x7fffffffUL) return false;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
    clear();
    bool ok = false;
    switch (detectFormat(data, length)) {
        case Format::PNG: ok = decodePNG(data, length); break;
        case Format::JPG: ok = decodeJPEG(data, length); break;
        default: break;
    }
    if (!ok) clear();
    return ok;
}

// An unreadable file and an empty one are treated alike: no bytes means failure, and the image is
// cleared here because initWithImageData is not reached.
bool Image::initWithImageFile(const std::string& path) {
    const std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        clear();
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

// The old pixels are dropped before the copy, so rgba must not point into this image's own data.
bool Image::initWithRawData(const unsigned char* rgba, std::size_t length, int width, int height) {
    clear();
    if (!rgba || width <= 0 || height <= 0 ||
        !withinLimits(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return false;
    }
    // Four bytes per pixel: a 2x3 image needs 24. Fewer bytes fail, and extra ones are ignored.
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    if (length < needed) return false;
    _pixels.assign(rgba, rgba + needed);
    _width = width;
    _height = height;
    _hasAlpha = true;
    _fileType = Format::RAW;
    return true;
}

bool Image::decodePNG(const unsigned char* data, std::size_t length) {
    // The simplified API keeps libpng's error jumps inside libpng.
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng requires the version to be set and the rest zeroed before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        png_image_free(&image);
        return false;
    }
    if (!withinLimits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line replaces the format: at this point it still describes the
    // file, afterwards the output asked for.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The size macro uses the format just set, so it yields four bytes per pixel even for a file
    // without alpha.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. Members are assigned only after this succeeds.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    _width = static_cast<int>(image.width);
    _height = static_cast<int>(image.height);
    _hasAlpha = alpha;
    _fileType = Format::PNG;
    _pixels.swap(pixels);
    png_image_free(&image);
    return true;
}

// The vector lives here, outside the function with the setjmp, so it is destroyed normally after
// an error jump. _hasAlpha is false although the pixels still take four bytes each.
bool Image::decodeJPEG(const unsigned char* data, std::size_t length) {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    if (!decodeJpegInto(data, length, &pixels, &width, &height)) return false;
    _width = width;
    _height = height;
    _hasAlpha = false;
    _fileType = Format::JPG;
    _pixels.swap(pixels);
    return true;
}

std::vector<unsigned char> Image::encodePNG(const unsigned char* rgba, int width, int height,
                                            bool withAlpha) {
    if (!rgba || width <= 0 || height <= 0 ||
        !withinLimits(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return {};
    }
    std::vector<unsigned char> source;
    const unsigned char* input = rgba;
    if (!withAlpha) {
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        source.resize(count * 3u);
        // Drops each fourth byte without blending: pixel 1 moves from offset 4 to offset 3.
        // Colours under transparent pixels therefore show as they are.
        for (std::size_t i = 0; i < count; ++i) std::memcpy(&source[i * 3u], rgba + i * 4u, 3);
        input = source.data();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only reports the size needed; the second call
    // below fills a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, input, 0, nullptr) || size == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, input, 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // The second call stores the number of bytes really written, so any surplus is trimmed.
    out.resize(size);
    png_image_free(&image);
    return out;
}

std::vector<unsigned char> Image::encodeJPEG(const unsigned char* rgba, int width, int height,
                                             int quality) {
    if (!rgba || width <= 0 || height <= 0 ||
        !withinLimits(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return {};
    }
    // Out-of-range values are pulled to the nearest end instead of failing: 0 becomes 1 and 150
    // becomes 100.
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    // A null buffer tells libjpeg to allocate one with malloc, which is why it is released with
    // free after the bytes are copied out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = encodeJpegInto(rgba, width, height, quality, &buffer, &size);
    std::vector<unsigned char> out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Image::Format Image::formatForFileName(const std::string& path) {
    if (endsWith(path, ".png")) return Format::PNG;
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return Format::JPG;
    return Format::UNKNOWN;
}

// isToRGB matters only for PNG, since JPEG output has no alpha either way. An empty image, an
// empty path or an unknown extension fails before anything is encoded.
bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (_pixels.empty() || path.empty()) return false;
    std::vector<unsigned char> bytes;
    const Format format = formatForFileName(path);
    if (format == Format::JPG) {
        bytes = encodeJPEG(_pixels.data(), _width, _height);
    } else if (format == Format::PNG) {
        bytes = encodePNG(_pixels.data(), _width, _height, !isToRGB);
    } else {
        log("Image: cannot save \"%s\": only .png and .jpg are written", path.c_str());
        return false;
    }
    // A failed encoding stops here, so writeDataToFile is not called with an empty result.
    if (bytes.empty()) return false;
    return FileUtils::getInstance()->writeDataToFile(bytes, path);
}

}  // namespace engine
