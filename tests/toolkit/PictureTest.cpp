// Pictures: decoding the board photograph, damaged JPEG data, the change notice, and pixels
// released and decoded again.
#include "toolkit/Picture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <functional>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

QByteArray fileContents(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

QByteArray boardPhoto() { return fileContents(BOARD_PHOTO_PATH); }

// The offset of the scan data: just after the start-of-scan segment.
qsizetype scanDataStart(const QByteArray& jpeg)
{
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0) return -1;
    const int length = (uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]);
    return sos + 2 + length;
}

TEST(DecodeJpeg, DecodesTheBoardPhotographAt600By237)
{
    const QImage image = tk::decodeJpeg(boardPhoto());
    EXPECT_EQ(QSize(600, 237), image.size());
    EXPECT_EQ(QImage::Format_RGB32, image.format());
}

// libjpeg's own RGB output, three bytes a pixel, as the reference for what the decoder shows.
QImage plainRgbDecode(const QByteArray& data)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    std::vector<JSAMPLE> row(std::size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {row.data()};
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(cinfo.output_scanline)));
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) out[x] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

class SamePixels : public ::testing::TestWithParam<const char*> {};

// Colour and grey, baseline and progressive, every subsampling, arithmetic coding: every pixel as
// libjpeg gives it, opaque (a 32-bit RGB image's fourth byte is 0xFF).
TEST_P(SamePixels, AsLibjpegsOwnRgbOutput)
{
    const QByteArray data = fileContents((QByteArray(FUZZ_CORPUS_DIR "/jpeg/") + GetParam()).constData());
    const QImage image = tk::decodeJpeg(data);
    ASSERT_EQ(QImage::Format_RGB32, image.format());
    EXPECT_EQ(plainRgbDecode(data), image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(0xFF, qAlpha(image.pixel(x, y))) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(DecodeJpeg, SamePixels,
                         ::testing::Values("baseline_8x8.jpg", "baseline_17x25_420.jpg",
                                           "baseline_17x25_444_restart.jpg", "gray_16x9.jpg",
                                           "gray_progressive_9x16.jpg", "progressive_17x25_422.jpg",
                                           "arithmetic_12x12.jpg"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             const std::string name = file.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(DecodeJpeg, GivesTheBoardPhotographsPixelsAsLibjpegDoes)
{
    EXPECT_EQ(plainRgbDecode(boardPhoto()), tk::decodeJpeg(boardPhoto()));
}

struct Damage {
    const char* name;
    std::function<QByteArray(QByteArray)> apply;
    const char* reason = nullptr; // a part of the message, where the damage has one particular reason
};

// Lists and failures name the case, not its bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

QByteArray flipped(QByteArray data, qsizetype at, int count)
{
    for (int i = 0; i < count; ++i) data[at + i] = char(~uchar(data[at + i]));
    return data;
}

QByteArray patched(QByteArray data, qsizetype at, const char* bytes)
{
    for (qsizetype i = 0; bytes[i]; ++i) data[at + i] = bytes[i];
    return data;
}

const Damage kDamage[] = {
    {"FlippedStartOfImage", [](QByteArray d) { return flipped(d, 0, 2); }},
    {"FlippedFrameHeader", [](QByteArray d) { return flipped(d, d.indexOf(QByteArray("\xFF\xC0", 2)) + 1, 8); }},
    {"FlippedHuffmanTable", [](QByteArray d) { return flipped(d, d.indexOf(QByteArray("\xFF\xC4", 2)) + 4, 17); }},
    {"CutInTheScanData",
     [](QByteArray d) {
         const qsizetype start = scanDataStart(d);
         return d.left(start + (d.size() - start) / 2);
     }},
    // 65281 x 65281 pixels claimed by the frame header of a small file.
    {"ClaimsAHugeSize",
     [](QByteArray d) { return patched(d, d.indexOf(QByteArray("\xFF\xC0", 2)) + 5, "\xFF\x01\xFF\x01"); },
     "too large (65281 x 65281 pixels)"},
    // Found by fuzzing: 299 bytes that once made the decoder ask for 3.3 GB.
    {"FuzzedHugeFrame", [](QByteArray) { return fileContents(FUZZ_CORPUS_DIR "/jpeg/claims_1_gigapixel.jpg"); },
     "too large"},
    {"CutInTheHeader", [](QByteArray d) { return d.left(100); }},
    {"Empty", [](QByteArray) { return QByteArray(); }},
    {"NotAJpegAtAll", [](QByteArray) { return QByteArray("GIF89a this is no photograph"); }},
};

class DamagedJpeg : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJpeg, ThrowsAPictureErrorThatSaysWhy)
{
    const QByteArray data = GetParam().apply(boardPhoto());
    std::string message;
    try {
        const QImage image = tk::decodeJpeg(data);
        ADD_FAILURE() << "decoded a " << image.width() << "x" << image.height() << " picture from damaged data";
    } catch (const tk::PictureError& error) {
        message = error.what();
    }
    const std::string lead = "The picture could not be read: ";
    ASSERT_EQ(0u, message.rfind(lead, 0)) << message;
    EXPECT_GT(message.size(), lead.size() + 3) << "no reason given: " << message;
    if (GetParam().reason) {
        EXPECT_NE(std::string::npos, message.find(GetParam().reason)) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, DamagedJpeg, ::testing::ValuesIn(kDamage), tests::CaseName());

TEST(Picture, RaisesItsChangeNoticeOnAssignAndLoad)
{
    tk::Picture source;
    tk::Picture target;
    int changes = 0;
    target.OnChange = [&] { ++changes; };

    source.loadJpeg(boardPhoto());
    EXPECT_EQ(0, changes);
    target.assign(source);
    EXPECT_EQ(1, changes);
    EXPECT_EQ(QSize(600, 237), target.image().size());

    target.loadJpeg(boardPhoto());
    EXPECT_EQ(2, changes);
}

TEST(Picture, KeepsItsImageAndStaysQuietWhenLoadingFails)
{
    tk::Picture picture;
    picture.loadJpeg(boardPhoto());
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    EXPECT_THROW(picture.loadJpeg(boardPhoto().left(5000)), tk::PictureError);
    EXPECT_EQ(QSize(600, 237), picture.image().size());
    EXPECT_EQ(0, changes);
}

// A holder that draws only its own scaled copy lets the decoded pixels go; asked for again, the
// picture decodes the same pixels, and nothing else about it changed.
TEST(Picture, ReleasedPixelsComeBackTheSame)
{
    tk::Picture picture;
    picture.loadJpeg(boardPhoto());
    const QImage before = picture.image();
    const quint64 generation = picture.generation();
    int changes = 0;
    picture.OnChange = [&] { ++changes; };

    picture.releasePixels();
    EXPECT_FALSE(picture.holdsPixels());
    EXPECT_FALSE(picture.isEmpty());
    EXPECT_EQ(600, picture.width());
    EXPECT_EQ(237, picture.height());
    EXPECT_EQ(before, picture.image());
    EXPECT_TRUE(picture.holdsPixels());
    EXPECT_EQ(generation, picture.generation());
    EXPECT_EQ(0, changes);
}

// Pixels that came as an image have no data to decode them from again: they stay.
TEST(Picture, KeepsPixelsSetAsAnImage)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    tk::Picture picture;
    picture.setImage(image);
    picture.releasePixels();
    EXPECT_TRUE(picture.holdsPixels());
    EXPECT_EQ(image, picture.image());
}

// A picture copied from a released one decodes the same pixels, and so does a copy made before.
TEST(Picture, ACopyOfAReleasedPictureShowsTheSame)
{
    tk::Picture source;
    source.loadJpeg(boardPhoto());
    const QImage pixels = source.image();
    source.releasePixels();
    tk::Picture copy;
    copy.assign(source);
    EXPECT_EQ(QSize(600, 237), QSize(copy.width(), copy.height()));
    EXPECT_EQ(pixels, copy.image());
}

QByteArray corpusJpeg(const char* name)
{
    return fileContents((QByteArray(FUZZ_CORPUS_DIR "/jpeg/") + name).constData());
}

struct ScreenCase {
    const char* name;
    qreal deviceRatio;
    int chosen; // the ratio of the version drawn, 1 for the picture itself
};

// Lists and failures name the case, not its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class DenseVersions : public ::testing::TestWithParam<ScreenCase> {};

// An 8 x 8 picture with a 16 x 9 version drawn at three times the size (told apart by size).
void loadWithThreeTimesVersion(tk::Picture& picture)
{
    picture.loadJpeg(corpusJpeg("baseline_8x8.jpg"));
    picture.addHighDensityJpeg(corpusJpeg("gray_16x9.jpg"), 3);
}

// With versions drawn at twice and three times the size, each screen gets the least dense one that
// has its density, or the densest; the version drawn is the one decoded (told apart by size).
TEST_P(DenseVersions, EachScreenGetsTheLeastDenseVersionThatHasItsDensity)
{
    tk::Picture picture;
    loadWithThreeTimesVersion(picture);
    picture.addHighDensityJpeg(corpusJpeg("arithmetic_12x12.jpg"), 2);
    ASSERT_EQ(3, picture.highDensityRatio());

    const ScreenCase& c = GetParam();
    EXPECT_EQ(c.chosen, picture.ratioForScreen(c.deviceRatio));
    const QSize sizes[] = {{}, {8, 8}, {12, 12}, {16, 9}};
    EXPECT_EQ(sizes[c.chosen], picture.imageForRatio(c.deviceRatio).size());
    EXPECT_EQ(c.chosen > 1, picture.highDensityDecoded());
}

INSTANTIATE_TEST_SUITE_P(Picture, DenseVersions,
                         ::testing::Values(ScreenCase{"Ratio1", 1.0, 1}, ScreenCase{"Ratio1_25", 1.25, 2},
                                           ScreenCase{"Ratio2", 2.0, 2}, ScreenCase{"Ratio2_5", 2.5, 3},
                                           ScreenCase{"Ratio3", 3.0, 3}, ScreenCase{"Ratio4", 4.0, 3}),
                         tests::CaseName());

// Setting a version replaces all there were; a new picture drops them, as they showed the old one.
TEST(Picture, SettingADenseVersionReplacesTheOthers)
{
    tk::Picture picture;
    loadWithThreeTimesVersion(picture);
    picture.setHighDensityJpeg(corpusJpeg("arithmetic_12x12.jpg"), 2);
    EXPECT_EQ(2, picture.highDensityRatio());
    EXPECT_EQ(QSize(12, 12), picture.imageForRatio(3.0).size());
    picture.loadJpeg(corpusJpeg("baseline_8x8.jpg"));
    EXPECT_FALSE(picture.hasHighDensity());
    EXPECT_EQ(QSize(8, 8), picture.imageForRatio(3.0).size());
}

// Decoded on a thread of its own: the size is there at once, the pixels are the same, and a copy
// made before they arrived shows them too.
TEST(Picture, DecodedInTheBackgroundShowsTheSamePixels)
{
    tk::Picture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.loadJpegInBackground(boardPhoto());
    EXPECT_EQ(1, changes);
    EXPECT_EQ(QSize(600, 237), QSize(picture.width(), picture.height()));
    tk::Picture copy;
    copy.assign(picture);

    const QImage expected = tk::decodeJpeg(boardPhoto());
    EXPECT_EQ(expected, picture.image());
    EXPECT_EQ(expected, copy.image());
    picture.releasePixels();
    EXPECT_EQ(expected, picture.image());
}

// A header that does not read throws at once and leaves the picture as it was; pixel data damaged
// past a sound header leaves nothing to draw, without ending the program.
TEST(Picture, DecodedInTheBackgroundFailsAsLoadingDoes)
{
    tk::Picture picture;
    picture.loadJpeg(boardPhoto());
    EXPECT_THROW(picture.loadJpegInBackground(QByteArray("not a JPEG")), tk::PictureError);
    EXPECT_EQ(QSize(600, 237), picture.image().size());

    picture.loadJpegInBackground(boardPhoto().left(5000));
    EXPECT_EQ(600, picture.width());
    EXPECT_TRUE(picture.image().isNull());
    EXPECT_TRUE(picture.image().isNull()) << "asked again, the damaged data is not decoded again";
}

} // namespace
