// A printer session binds its libraries, then reserves its buffers, and
// reports an allocation failure of either buffer as result 1000.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "zelusb.h"
#include "zelusb/session/session_registry.h"
#include "zelusb/session/allocation.h"
#include "zelusb/session/printer_session.h"

namespace {

using zel::PrinterSession;

// Pairs a name with a probe that tells whether one of the session's buffers exists; the
// allocation-failure test indexes these by reservation step.
struct Component {
    const char* name;
    std::function<bool(const PrinterSession&)> present;
};

// In the order a session reserves them.
const std::vector<Component> kComponents = {
    {"WorkBuffer", [](const PrinterSession& s) { return s.workBufferReserved(); }},
    {"PacketBuffer", [](const PrinterSession& s) { return s.packet.data != nullptr; }},
};

// The parameter is the index of the reservation step made to fail; TearDown sets the failure
// counter back to zero so later tests allocate normally even when an expectation here fails.
class AllocationFailure : public ::testing::TestWithParam<std::size_t> {
protected:
    void TearDown() override { zel::failAllocationAfter(0); }
};

TEST_P(AllocationFailure, StopsAtTheFailingStepAndKeepsWhatWasBuilt) {
    const std::size_t failing = GetParam();
    PrinterSession session;
    // The argument is the step index plus one; the loop below then expects exactly the components
    // before that index, e.g. index 1 keeps the work buffer and lacks the packet buffer.
    zel::failAllocationAfter(static_cast<int>(failing) + 1);
    unsigned short code = 0;
    EXPECT_FALSE(session.open(&code));
    EXPECT_EQ(code, ZELUSB_E_MEMORY);
    // Components are listed in reservation order, so i < failing marks those built before the
    // failure; open keeps them rather than freeing them.
    for (std::size_t i = 0; i < kComponents.size(); ++i)
        EXPECT_EQ(kComponents[i].present(session), i < failing) << kComponents[i].name;
    // The libraries are bound before the buffers are allocated.
    EXPECT_TRUE(session.libraries.usb.loaded);
}

// Range 0 to 2 gives one case per entry of kComponents, each named after the component whose
// reservation fails.
INSTANTIATE_TEST_SUITE_P(EveryStep, AllocationFailure, ::testing::Range<std::size_t>(0, 2),
                         [](const auto& test) { return std::string(kComponents[test.param].name); });

TEST(PrinterSession, OpenReservesOnceAndTheWorkBufferIsFilledOnFirstUse) {
    zel::SessionRegistry& registry = zel::registry();
    unsigned short code = 0;
    // The registry's open returns 1 on success; on failure the streamed code shows why.
    ASSERT_EQ(registry.open(&code, std::nullopt), 1) << code;
    PrinterSession& session = *registry.session(0);
    ASSERT_TRUE(session.workBufferReserved());
    const std::span<std::uint8_t> work = session.workBuffer();
    ASSERT_EQ(work.size(), zel::WorkBuffer::kSize);
    // On first use the work buffer's whole kSize span reads as 0xFF.
    EXPECT_TRUE(std::all_of(work.begin(), work.end(), [](auto b) { return b == 0xFF; }));
    EXPECT_EQ(session.packet.capacity, 4096u);
    EXPECT_EQ(session.packet.freeCount, 4096u);
    EXPECT_EQ(session.selection.printer, 0);

    // Reopening allocates nothing and only binds the colour library again.
    ASSERT_EQ(registry.open(&code, std::nullopt), 1);
    // The same address after the second open shows the work buffer was not allocated again.
    EXPECT_EQ(session.workBuffer().data(), work.data());
    EXPECT_TRUE(session.libraries.colour.loaded);
    registry.close();
    // After close, slot 0 holds no session any more.
    EXPECT_EQ(registry.session(0), nullptr);
}

TEST(PrinterSession, DownloadOpenKeepsTheSessionForDownload) {
    zel::SessionRegistry& registry = zel::registry();
    unsigned short code = 0;
    // Passing a value instead of nullopt opens in download mode, and the value is kept as
    // download.argument.
    ASSERT_EQ(registry.open(&code, 7), 1) << code;
    PrinterSession& session = *registry.session(0);
    EXPECT_TRUE(session.download.opened);
    EXPECT_EQ(session.download.argument, 7);
    EXPECT_FALSE(session.download.opening);
    EXPECT_FALSE(session.libraries.colour.loaded);  // download mode leaves colour matching out
    registry.close();
}

TEST(PrinterSession, ReleaseFreesEverything) {
    PrinterSession session;
    // registry() is called before open so that the printer table exists first and outlives this
    // local session.
    zel::registry();  // the printer table outlives the session
    unsigned short code = 0;
    ASSERT_TRUE(session.open(&code)) << code;
    EXPECT_EQ(session.selection.printer, 0);
    // After release(true) the link, both buffers, every part pointer and all three libraries are
    // gone and the packet capacity is back to zero.
    session.release(true);
    EXPECT_EQ(session.selection.link.get(), nullptr);
    for (const auto& c : kComponents) EXPECT_FALSE(c.present(session)) << c.name;
    for (const auto& part : session.parts) EXPECT_EQ(part, nullptr);
    EXPECT_FALSE(session.libraries.usb.loaded);
    EXPECT_FALSE(session.libraries.imageFx.loaded);
    EXPECT_FALSE(session.libraries.colour.loaded);
    EXPECT_EQ(session.packet.capacity, 0u);
}

} // namespace
