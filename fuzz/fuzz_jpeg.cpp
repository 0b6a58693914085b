// Fuzz target for the JPEG decoder: any bytes give a picture or a PictureError.
#include "toolkit/Picture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const QImage image = tk::decodeJpeg(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (image.isNull() || image.format() != QImage::Format_RGB32) std::abort();
    } catch (const tk::PictureError&) {
        // Refusing damaged data is the expected outcome.
    }
    return 0;
}
