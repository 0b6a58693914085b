// JPEG decoding through libjpeg with an error manager that reports instead of exiting.
#include "toolkit/Picture.h"

#include "toolkit/JpegErrors.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tk {
namespace {

// A few hundred bytes of header can claim 65535 x 65535 pixels; no picture this toolkit shows
// comes near this (64 megapixels, 256 MB decoded), and a claim beyond it is refused before
// anything is allocated for it.
constexpr unsigned long long kMostPixels = 1ull << 26;

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    // Everything that lives across the setjmp is declared first, so a longjmp
    // skips no constructor or destructor.
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    QImage image;
    std::vector<JSAMPLE> row;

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
    cinfo.out_color_space = JCS_RGB;
    if (std::uint64_t(cinfo.image_width) * cinfo.image_height > kMostPixels) {
        std::snprintf(errors.message, sizeof errors.message, "the image is too large (%u x %u pixels)",
                      unsigned(cinfo.image_width), unsigned(cinfo.image_height));
        std::longjmp(errors.jump, 1);
    }
    jpeg_start_decompress(&cinfo);

    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "the image is too large");
        std::longjmp(errors.jump, 1);
    }
    row.resize(std::size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {row.data()};
        const int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) out[x] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

void Picture::assign(const Picture& other)
{
    image_ = other.image_;
    transparent_ = other.transparent_;
    highDensityJpeg_ = other.highDensityJpeg_;
    highDensityRatio_ = other.highDensityRatio_;
    highDensityImage_ = other.highDensityImage_;
    highDensityTried_ = other.highDensityTried_;
    changed();
}

void Picture::setImage(const QImage& image)
{
    image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    dropHighDensity();
    changed();
}

void Picture::loadJpeg(const QByteArray& data)
{
    image_ = decodeJpeg(data);
    dropHighDensity();
    changed();
}

void Picture::setHighDensityJpeg(const QByteArray& data, int ratio)
{
    dropHighDensity();
    if (ratio < 2 || data.isEmpty()) return;
    highDensityJpeg_ = data;
    highDensityRatio_ = ratio;
    changed();
}

void Picture::dropHighDensity()
{
    highDensityJpeg_.clear();
    highDensityRatio_ = 1;
    highDensityImage_ = QImage();
    highDensityTried_ = false;
}

const QImage& Picture::imageForRatio(qreal deviceRatio) const
{
    if (deviceRatio <= 1.0 || highDensityJpeg_.isEmpty()) return image_;
    if (!highDensityTried_) {
        highDensityTried_ = true;
        try {
            highDensityImage_ = decodeJpeg(highDensityJpeg_);
        } catch (const PictureError&) {
            // The ordinary picture still shows, only softer; nothing for the user to act on.
            highDensityImage_ = QImage();
        }
    }
    return highDensityImage_.isNull() ? image_ : highDensityImage_;
}

void Picture::changed()
{
    if (OnChange) OnChange();
}

} // namespace tk
