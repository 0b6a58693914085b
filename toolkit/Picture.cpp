// JPEG decoding through libjpeg with an error manager that reports instead of exiting.
#include "toolkit/Picture.h"

#include "toolkit/JpegErrors.h"

#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace tk {
namespace {

// A few hundred bytes of header can claim 65535 x 65535 pixels; no picture this toolkit shows
// comes near this (64 megapixels, 256 MB decoded), and a claim beyond it is refused before
// anything is allocated for it.
constexpr unsigned long long kMostPixels = 1ull << 26;

// Reads the header and, with `pixels`, the whole picture; `size` gets the picture's size.
QImage readJpeg(const QByteArray& data, bool pixels, QSize& size)
{
    // Everything that lives across the setjmp is declared first, so a longjmp
    // skips no constructor or destructor.
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    QImage image;

    // A warning means damaged data (a truncated file among them): treat it as an error
    // rather than show a picture padded with grey.
    cinfo.err = installJpegErrors(errors, JpegWarnings::Fail);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        throw PictureError(std::string("The picture could not be read: ") + errors.message);
    }
    if (data.isEmpty()) {
        std::snprintf(errors.message, sizeof errors.message, "no data");
        std::longjmp(errors.jump, 1);
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg writes each pixel straight into the image's rows, in the byte order of a
    // 32-bit RGB pixel on this machine, its fourth byte set to 0xFF as the format wants.
    cinfo.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    if (std::uint64_t(cinfo.image_width) * cinfo.image_height > kMostPixels) {
        std::snprintf(errors.message, sizeof errors.message, "the image is too large (%u x %u pixels)",
                      unsigned(cinfo.image_width), unsigned(cinfo.image_height));
        std::longjmp(errors.jump, 1);
    }
    size = QSize(int(cinfo.image_width), int(cinfo.image_height));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return image;
    }
    jpeg_start_decompress(&cinfo);

    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "the image is too large");
        std::longjmp(errors.jump, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {image.scanLine(int(cinfo.output_scanline))};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    QSize size;
    return readJpeg(data, true, size);
}

void Picture::assign(const Picture& other)
{
    image_ = other.image_;
    pending_ = other.pending_;
    size_ = other.size_;
    jpeg_ = other.jpeg_;
    transparent_ = other.transparent_;
    dense_ = other.dense_;
    changed();
}

void Picture::setImage(const QImage& image)
{
    image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    pending_ = {};
    size_ = image_.size();
    jpeg_.clear();
    dropHighDensity();
    changed();
}

void Picture::loadJpeg(const QByteArray& data)
{
    image_ = decodeJpeg(data);
    pending_ = {};
    size_ = image_.size();
    jpeg_ = data;
    dropHighDensity();
    changed();
}

void Picture::loadJpegInBackground(const QByteArray& data)
{
    QSize size;
    readJpeg(data, false, size);
    std::shared_future<QImage> pending;
    try {
        pending = std::async(std::launch::async, [data] { return decodeJpeg(data); }).share();
    } catch (const std::system_error&) {
        // No thread to be had: decoding here only takes longer.
        loadJpeg(data);
        return;
    }
    pending_ = pending;
    image_ = QImage();
    size_ = size;
    jpeg_ = data;
    dropHighDensity();
    changed();
}

void Picture::setHighDensityJpeg(const QByteArray& data, int ratio)
{
    dropHighDensity();
    addHighDensityJpeg(data, ratio);
}

void Picture::addHighDensityJpeg(const QByteArray& data, int ratio)
{
    if (ratio < 2 || data.isEmpty()) return;
    std::erase_if(dense_, [ratio](const Dense& version) { return version.ratio == ratio; });
    const auto denser =
        std::find_if(dense_.begin(), dense_.end(), [ratio](const Dense& version) { return version.ratio > ratio; });
    Dense version;
    version.jpeg = data;
    version.ratio = ratio;
    dense_.insert(denser, version);
    changed();
}

void Picture::dropHighDensity() { dense_.clear(); }

bool Picture::highDensityDecoded() const
{
    return std::any_of(dense_.begin(), dense_.end(), [](const Dense& version) { return version.tried; });
}

int Picture::ratioForScreen(qreal deviceRatio) const
{
    if (deviceRatio <= 1.0 || dense_.empty()) return 1;
    for (const Dense& version : dense_)
        if (version.ratio >= deviceRatio) return version.ratio;
    return dense_.back().ratio;
}

const QImage& Picture::image() const
{
    if (pending_.valid()) {
        const std::shared_future<QImage> pending = std::exchange(pending_, {});
        try {
            image_ = pending.get();
        } catch (const PictureError& error) {
            // The header was sound, the rest is not: nothing to draw, and nothing for the user to act on.
            std::fprintf(stderr, "%s\n", error.what());
            jpeg_.clear();
        }
        return image_;
    }
    if (image_.isNull() && !jpeg_.isEmpty()) {
        try {
            image_ = decodeJpeg(jpeg_);
        } catch (const PictureError&) {
            // Data that decoded once decodes again; should memory run out, the picture shows empty.
            image_ = QImage();
        }
    }
    return image_;
}

const QImage& Picture::imageForRatio(qreal deviceRatio) const
{
    const int ratio = ratioForScreen(deviceRatio);
    const auto version =
        std::find_if(dense_.begin(), dense_.end(), [ratio](const Dense& dense) { return dense.ratio == ratio; });
    if (version == dense_.end()) return image();
    if (!version->tried || (version->usable && version->image.isNull())) {
        version->tried = true;
        try {
            version->image = decodeJpeg(version->jpeg);
            version->usable = true;
        } catch (const PictureError&) {
            // The ordinary picture still shows, only softer; nothing for the user to act on.
            version->image = QImage();
            version->usable = false;
        }
    }
    return version->image.isNull() ? image() : version->image;
}

void Picture::releasePixels() const
{
    if (!jpeg_.isEmpty()) image_ = QImage();
    // The denser versions always come from JPEG data.
    for (const Dense& version : dense_) version.image = QImage();
}

void Picture::changed()
{
    ++generation_;
    if (OnChange) OnChange();
}

} // namespace tk
