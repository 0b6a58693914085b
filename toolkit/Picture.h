// A picture: a 32-bit image decoded from a baseline JPEG with libjpeg, with a
// change notice and a transparency switch. It carries no palette.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <stdexcept>

namespace tk {

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a JPEG into a Format_RGB32 image; throws PictureError for data that
// is not a JPEG, corrupt or cut short. Never ends the process.
QImage decodeJpeg(const QByteArray& data);

class Picture {
public:
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool isEmpty() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }

    bool Transparent() const { return transparent_; }
    void setTransparent(bool on) { transparent_ = on; }

    // Copies another picture into this one and raises the change notice.
    void assign(const Picture& other);
    void setImage(const QImage& image);
    // Decodes JPEG data into this picture; on failure the picture is left unchanged.
    void loadJpeg(const QByteArray& data);

    std::function<void()> OnChange;

private:
    void changed();

    QImage image_;
    bool transparent_ = false;
};

} // namespace tk
