// A picture: a 32-bit image decoded from a baseline JPEG with libjpeg, with a
// change notice and a transparency switch, and optionally a denser version of
// itself for high-density screens. It carries no palette.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QtMath>
#include <functional>
#include <future>
#include <stdexcept>
#include <vector>

namespace tk {

// The device pixels that a logical size covers on a screen of the given ratio; a fraction
// of a pixel counts whole, so that a picture made at this size covers every pixel.
inline QSize devicePixels(QSize logical, qreal deviceRatio)
{
    return {qCeil(logical.width() * deviceRatio), qCeil(logical.height() * deviceRatio)};
}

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

    bool isEmpty() const { return size_.isEmpty(); }
    int width() const { return size_.width(); }
    int height() const { return size_.height(); }
    // The pixels, decoded again from the picture's JPEG data if they were released.
    const QImage& image() const;

    bool Transparent() const { return transparent_; }
    void setTransparent(bool on) { transparent_ = on; }

    // Copies another picture into this one and raises the change notice.
    void assign(const Picture& other);
    void setImage(const QImage& image);
    // Decodes JPEG data into this picture; on failure the picture is left unchanged.
    // A high-density version set before goes: it showed the old picture.
    void loadJpeg(const QByteArray& data);
    // The same, with the pixels decoded on a thread of their own while the caller goes on: the
    // header is read now (a bad one throws, and the picture stays as it was), the size is known
    // at once, and the first image() waits for the pixels. Pixel data that turns out damaged
    // leaves the picture with nothing to draw and a line on standard error.
    void loadJpegInBackground(const QByteArray& data);

    // The same picture drawn `ratio` times as wide and as high, for screens with more than one
    // device pixel per logical pixel. It is kept as JPEG data and decoded only when first drawn,
    // so that screens without the density never pay for it. Set replaces the versions there
    // were, add puts one beside them (in place of one of the same ratio).
    void setHighDensityJpeg(const QByteArray& data, int ratio);
    void addHighDensityJpeg(const QByteArray& data, int ratio);
    bool hasHighDensity() const { return !dense_.empty(); }
    // The densest version's ratio, 1 without one.
    int highDensityRatio() const { return dense_.empty() ? 1 : dense_.back().ratio; }
    // Whether a high-density version has been decoded (or tried) yet.
    bool highDensityDecoded() const;
    // The ratio of the version drawn on a screen of the given device pixel ratio: the least
    // dense that has at least the screen's density (scaled down, it stays sharp), else the
    // densest; 1 for the picture itself.
    int ratioForScreen(qreal deviceRatio) const;
    // What to draw on a screen of the given device pixel ratio: above 1, the version
    // ratioForScreen() chooses when it decodes; otherwise image().
    const QImage& imageForRatio(qreal deviceRatio) const;

    // Lets the decoded pixels go where the picture can decode them again from its JPEG data
    // (a picture set from an image keeps them): for a holder that draws only its own scaled
    // copy. What the picture shows does not change; the next image() decodes anew.
    void releasePixels() const;
    // Whether the decoded pixels are held now (not released).
    bool holdsPixels() const { return !image_.isNull(); }
    // Counts the picture's changes, so that a copy made from it can tell when it is out of date
    // (image() of a released picture is a new image with the same pixels).
    quint64 generation() const { return generation_; }

    std::function<void()> OnChange;

private:
    void changed();
    void dropHighDensity();

    mutable QImage image_;
    // The pixels while a thread still decodes them.
    mutable std::shared_future<QImage> pending_;
    QSize size_{0, 0};
    // What image_ was decoded from, empty for a picture set from an image.
    mutable QByteArray jpeg_;
    quint64 generation_ = 0;
    bool transparent_ = false;
    struct Dense {
        QByteArray jpeg;
        int ratio = 1;
        mutable QImage image;
        mutable bool tried = false;
        // Whether the data decoded when tried, so that released pixels come back.
        mutable bool usable = false;
    };
    std::vector<Dense> dense_; // least dense first
};

} // namespace tk
