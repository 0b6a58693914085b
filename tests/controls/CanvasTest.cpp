// The canvas's edge rules, checked as small pictures: '#' pen, 'r' brush, '.' untouched.
#include "toolkit/Canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <string>
#include <vector>

namespace {

// Tests tk::Canvas on a 12 by 10 white RGB32 image, reading pixels back through canvas.pixel and
// turning each row into a string. Black is the pen, kBrush the brush fill and kPaper the untouched
// background, and any other colour shows as '?' and fails the comparison. The tests cover
// rectangles, ellipses and round rectangles with their right and bottom edges left out, clear pen
// and brush styles, reversed edges, clipping at the image edge, pixel access outside the image,
// and copyFrom clipped to both images.
constexpr tk::TColor kBrush = 0x0000FF; // red
constexpr tk::TColor kPaper = tk::clWhite;

QImage paper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Reads only the top-left width by height pixels, so a test compares just the rows it cares about.
std::vector<std::string> picture(const tk::Canvas& canvas, int width, int height)
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const tk::TColor c = canvas.pixel(x, y);
            row += c == tk::clBlack ? '#' : c == kBrush ? 'r' : c == kPaper ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct CanvasTest : ::testing::Test {
    // Only the brush colour is set; the pen keeps its default, which these pictures expect to draw
    // black.
    void SetUp() override { canvas.brush().color = kBrush; }
    QImage image = paper(12, 10);
    tk::Canvas canvas{&image};
};

TEST_F(CanvasTest, RectangleExcludesRightAndBottomEdgesAndOutlinesInPen)
{
    // Edges (1,1) to (5,4), with the right and bottom left out, cover columns 1 to 4 and rows 1 to
    // 3; the pen outlines them, leaving the brush only row 2, columns 2 and 3.
    canvas.rectangle(1, 1, 5, 4);
    const std::vector<std::string> expected = {
        "............", ".####.......", ".#rr#.......", ".####.......", "............",
    };
    EXPECT_EQ(expected, picture(canvas, 12, 5));
}

TEST_F(CanvasTest, ClearPenLeavesOutlineToBrushAndClearBrushLeavesInterior)
{
    // A clear pen leaves the whole shape to the brush, and a clear brush then leaves the second
    // rectangle's interior as paper.
    canvas.pen().style = tk::PenStyle::Clear;
    canvas.rectangle(1, 1, 5, 4);
    canvas.pen().style = tk::PenStyle::Solid;
    canvas.brush().style = tk::BrushStyle::Clear;
    canvas.rectangle(6, 1, 10, 4);
    const std::vector<std::string> expected = {
        "............",
        ".rrrr.####..",
        ".rrrr.#..#..",
        ".rrrr.####..",
    };
    EXPECT_EQ(expected, picture(canvas, 12, 4));
}

TEST_F(CanvasTest, ReversedEdgesDrawTheSameRectangle)
{
    // Right before left and bottom before top; the canvas orders the edges itself.
    canvas.rectangle(5, 4, 1, 1);
    QImage straight = paper(12, 10);
    tk::Canvas other(&straight);
    other.brush().color = kBrush;
    other.rectangle(1, 1, 5, 4);
    EXPECT_EQ(picture(other, 12, 10), picture(canvas, 12, 10));
}

// A circle of radius 3, the size of the jumper's pins: only the four corner pixels stay out.
TEST_F(CanvasTest, EllipseOfSixBySixCutsOnlyItsCornerPixels)
{
    canvas.ellipse(0, 0, 6, 6);
    const std::vector<std::string> expected = {
        ".####.......", "#rrrr#......", "#rrrr#......", "#rrrr#......", "#rrrr#......", ".####.......", "............",
    };
    EXPECT_EQ(expected, picture(canvas, 12, 7));
}

TEST_F(CanvasTest, OddEllipseCoverageIsSymmetricAboutBothAxes)
{
    canvas.pen().style = tk::PenStyle::Clear;
    canvas.ellipse(1, 1, 10, 8); // 9 by 7, centre (5.5, 4.5)
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 10; ++x) {
            const bool covered = canvas.pixel(x, y) == kBrush;
            // Pixel x has its centre at x + 0.5, so its mirror about 5.5 is column 10 - x, and
            // pixel y's mirror about 4.5 is row 8 - y.
            EXPECT_EQ(covered, canvas.pixel(10 - x, y) == kBrush) << x << "," << y;
            EXPECT_EQ(covered, canvas.pixel(x, 8 - y) == kBrush) << x << "," << y;
        }
    EXPECT_EQ("...rrrrr....", picture(canvas, 12, 2)[1]); // top row: centres within 2.3 of the middle
    EXPECT_EQ(".rrrrrrrrr..", picture(canvas, 12, 5)[4]); // middle row reaches both ends
    EXPECT_EQ(kPaper, canvas.pixel(10, 4)); // right edge excluded
}

TEST_F(CanvasTest, RoundRectCutsCornersByQuarterEllipses)
{
    // Each corner follows a quarter of an 8 by 8 ellipse, which cuts two pixels from the first and
    // last rows and one from the rows next to them.
    canvas.roundRect(0, 0, 12, 10, 8, 8);
    const std::vector<std::string> expected = {
        "..########..", ".#rrrrrrrr#.", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#",
        "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", ".#rrrrrrrr#.", "..########..",
    };
    EXPECT_EQ(expected, picture(canvas, 12, 10));
}

TEST_F(CanvasTest, RoundRectWithoutCornerSizeIsARectangle)
{
    // With a zero corner size the row matches the plain rectangle test.
    canvas.roundRect(1, 1, 5, 4, 0, 0);
    EXPECT_EQ(".####.......", picture(canvas, 12, 2)[1]);
}

// The outline belongs to the shape, not to the image: a shape running off the image has no edge there.
TEST_F(CanvasTest, ShapesAreClippedWithoutAnOutlineAtTheImageEdge)
{
    // The left and top edges fall off the image, so they get no pen; the right and bottom outline
    // still shows at column and row 2.
    canvas.rectangle(-2, -2, 3, 3);
    const std::vector<std::string> expected = {
        "rr#.........",
        "rr#.........",
        "###.........",
    };
    EXPECT_EQ(expected, picture(canvas, 12, 3));
}

TEST_F(CanvasTest, PixelsReadBackAsColourValuesAndSystemColoursResolve)
{
    canvas.setPixel(3, 2, 0x123456);
    EXPECT_EQ(0x123456u, canvas.pixel(3, 2));
    // Reads past either side of the image return kNoPixel instead of a colour.
    EXPECT_EQ(tk::kNoPixel, canvas.pixel(12, 0));
    EXPECT_EQ(tk::kNoPixel, canvas.pixel(-1, 0));
    canvas.setPixel(-1, 0, 0); // ignored, not a crash

    canvas.pen().style = tk::PenStyle::Clear;
    // A system colour such as clBtnFace is resolved through the application palette's Button
    // colour when drawn.
    canvas.brush().color = tk::clBtnFace;
    canvas.rectangle(0, 0, 1, 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Button).rgb(), image.pixel(0, 0));
}

TEST_F(CanvasTest, CopyFromTransfersABlockClippedToBothImages)
{
    QImage source(3, 3, QImage::Format_RGB32);
    source.fill(Qt::black);
    source.setPixel(2, 2, qRgb(255, 0, 0));
    // Source pixel (2,2) lands at (11,9) and reads back as kBrush, since both are red; (9,8) and
    // (10,7) lie just outside the copied block and stay paper.
    canvas.copyFrom(source, QRect(1, 1, 5, 5), QPoint(10, 8));
    // Only source pixels (1..2, 1..2) exist, and only their part inside the 12 x 10 image lands.
    EXPECT_EQ(tk::clBlack, canvas.pixel(10, 8));
    EXPECT_EQ(tk::clBlack, canvas.pixel(11, 8));
    EXPECT_EQ(kBrush, canvas.pixel(11, 9));
    EXPECT_EQ(kPaper, canvas.pixel(9, 8));
    EXPECT_EQ(kPaper, canvas.pixel(10, 7));

    // A negative destination clips at the top-left: source (2,2) lands at (0,0), and (1,0) would
    // need source column 3, which does not exist.
    canvas.copyFrom(source, QRect(0, 0, 3, 3), QPoint(-2, -2));
    EXPECT_EQ(kBrush, canvas.pixel(0, 0));
    EXPECT_EQ(kPaper, canvas.pixel(1, 0));
}

} // namespace
