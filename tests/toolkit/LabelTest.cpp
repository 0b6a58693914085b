// Labels size themselves to their text: at once where they are shown, at their first
// showing where they wait inside a hidden parent.
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace {

TEST(Label, ShownTakesItsTextsSizeAtOnce)
{
    QWidget window;
    window.show();
    tk::Label label(nullptr, &window);
    label.show();
    label.setCaption("MZ-Quint: Ports 0,1,2,3,4");
    EXPECT_EQ(label.sizeHint(), label.size());
}

TEST(Label, InsideAHiddenParentTakesItsTextsSizeWhenFirstShown)
{
    QWidget window;
    QWidget panel(&window);
    panel.hide();
    window.show();
    tk::Label label(nullptr, &panel);
    label.move(16, 144);
    label.setBold(true);
    label.setCaption("MZ-Quint: Ports 0,1,2,3,4");

    panel.show();
    ASSERT_TRUE(label.isVisible());
    EXPECT_EQ(label.sizeHint(), label.size());
    EXPECT_EQ(QPoint(16, 144), label.pos());

    // A later caption of a shown label sizes it again at once.
    label.setCaption("IENx");
    EXPECT_EQ(label.sizeHint(), label.size());
}

// As the layout makes its wrapped note: caption first, then word wrap and a size of its own.
TEST(Label, MadeWordWrappingAfterItsCaptionKeepsTheSizeItIsGiven)
{
    QWidget window;
    QWidget panel(&window);
    panel.hide();
    window.show();
    tk::Label label(nullptr, &panel);
    label.setCaption("");
    label.setWordWrap(true);
    label.setGeometry(16, 80, 179, 26);
    label.setText("Note: The x in IENx and INPx can be 0 to 4 as appropriate.");

    panel.show();
    EXPECT_EQ(QRect(16, 80, 179, 26), label.geometry());
}

} // namespace
