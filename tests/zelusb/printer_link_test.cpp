// A printer link closes its pipes once, when its last holder lets it go, and
// never while an exchange still holds it.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "zelusb.h"

namespace {

using zel::test::FakeLink;
using zel::test::normalAnswer;

TEST(PrinterLink, TheLastHolderClosesThePipesOnce) {
    FakeLink link;
    zel::LinkRef selected = link.session.selection.link.get();
    link.session.selection.link.reset();
    EXPECT_EQ(link.closes, 0);
    link.link.reset();
    EXPECT_EQ(link.closes, 0);  // `selected` still holds it
    selected.reset();
    EXPECT_EQ(link.closes, 1);  // write and read pipe are one descriptor here
}

TEST(PrinterLink, AnExchangeKeepsItsLinkWhileTheSessionLetsGo) {
    FakeLink link;
    zel::ResponseReader reader = link.reader();
    link.closeHost();  // deselected, the table forgot it
    EXPECT_EQ(link.closes, 0);
    link.answer(normalAnswer(0));
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(reader.readAck(&code));  // the pipe is still the printer's
    EXPECT_EQ(code, 0);
}

TEST(PrinterLink, IsUsableOnlyWithBothPipes) {
    EXPECT_FALSE(zel::PrinterLink(-1, -1, 0, nullptr).usable());
    FakeLink link;
    EXPECT_TRUE(link.link->usable());
    EXPECT_FALSE(zel::PrinterLink(link.hostEnd(), -1, 0, nullptr).usable());
}

} // namespace
