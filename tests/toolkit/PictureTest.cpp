// Pictures: decoding the board photograph, damaged JPEG data, and the change notice.
#include "toolkit/Picture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <string>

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

struct Damage {
    const char* name;
    std::function<QByteArray(QByteArray)> apply;
    const char* reason = nullptr; // a part of the message, where the damage has one particular reason
};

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

} // namespace
