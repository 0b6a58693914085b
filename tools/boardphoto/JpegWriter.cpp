// libjpeg compression into memory, with the error manager that returns instead of calling exit().
#include "JpegWriter.h"

#include "toolkit/JpegErrors.h"

#include <cstdlib>
#include <memory>

namespace {

struct Job {
    const QImage* image = nullptr; // RGB888
    int quality = 75;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    tk::JpegErrors errors;
    jpeg_compress_struct cinfo;
};

// Holds nothing but the job, in memory: a libjpeg error longjmps out of here, which must skip no destructor
// and find no register-held local to have been clobbered.
bool compress(Job* job)
{
    job->cinfo.err = tk::installJpegErrors(job->errors, tk::JpegWarnings::Ignore);
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->output, &job->outputSize);
    job->cinfo.image_width = JDIMENSION(job->image->width());
    job->cinfo.image_height = JDIMENSION(job->image->height());
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->cinfo);
    job->cinfo.write_JFIF_header = TRUE;
    job->cinfo.JFIF_major_version = 1;
    job->cinfo.JFIF_minor_version = 1;
    job->cinfo.optimize_coding = TRUE;
    jpeg_set_quality(&job->cinfo, job->quality, TRUE);
    jpeg_start_compress(&job->cinfo, TRUE);
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->image->constScanLine(int(job->cinfo.next_scanline)));
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

} // namespace

namespace JpegWriter {

std::optional<QByteArray> encode(const QImage& image, int quality, QString* error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    auto job = std::make_unique<Job>();
    job->image = &rgb;
    job->quality = quality;
    const bool done = compress(job.get());
    std::optional<QByteArray> result;
    if (done)
        result = QByteArray(reinterpret_cast<const char*>(job->output), qsizetype(job->outputSize));
    else if (error)
        *error = QString::fromLocal8Bit(job->errors.message);
    std::free(job->output);
    return result;
}

std::optional<QByteArray> encodeWithin(const QImage& image, qsizetype maxBytes, QString* error, int* quality)
{
    constexpr int Lowest = 10;
    std::optional<QByteArray> best = encode(image, Lowest, error);
    if (!best) return best;
    int bestQuality = Lowest;
    int low = Lowest + 1;
    int high = 100;
    // File size grows with quality, so a binary search finds the largest quality that fits.
    while (low <= high) {
        const int tried = (low + high) / 2;
        std::optional<QByteArray> candidate = encode(image, tried, error);
        if (!candidate) return candidate;
        if (candidate->size() <= maxBytes) {
            best = std::move(candidate);
            bestQuality = tried;
            low = tried + 1;
        } else {
            high = tried - 1;
        }
    }
    if (quality) *quality = bestQuality;
    return best;
}

} // namespace JpegWriter
