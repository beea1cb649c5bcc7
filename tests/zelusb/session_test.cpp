// A printer session builds its components in a fixed order and reports an
// allocation failure of any of them, or of its buffers, as result 1000.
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

struct Component {
    const char* name;
    std::function<bool(const PrinterSession&)> present;
};

// In the order a session creates them.
const std::vector<Component> kComponents = {
    {"FileAccess", [](const PrinterSession& s) { return s.fileAccess != nullptr; }},
    {"UsbportLoader", [](const PrinterSession& s) { return s.usbportLoader != nullptr; }},
    {"ImageEffectsOwner", [](const PrinterSession& s) { return s.imageEffectsOwner != nullptr; }},
    {"ImagePipeline", [](const PrinterSession& s) { return s.imagePipeline != nullptr; }},
    {"ModelTable", [](const PrinterSession& s) { return s.modelTable != nullptr; }},
    {"ColourAdjustmentWorkspace", [](const PrinterSession& s) { return s.colourAdjustmentWorkspace != nullptr; }},
    {"ColourAdjustmentTables", [](const PrinterSession& s) { return s.colourAdjustmentTables != nullptr; }},
    {"ColorMatcher", [](const PrinterSession& s) { return s.colorMatcher != nullptr; }},
    {"WorkBuffer", [](const PrinterSession& s) { return s.workBufferReserved(); }},
    {"PacketBuffer", [](const PrinterSession& s) { return s.packet.data != nullptr; }},
};

class AllocationFailure : public ::testing::TestWithParam<std::size_t> {
protected:
    void TearDown() override { zel::failAllocationAfter(0); }
};

TEST_P(AllocationFailure, StopsAtTheFailingStepAndKeepsWhatWasBuilt) {
    const std::size_t failing = GetParam();
    PrinterSession session;
    zel::failAllocationAfter(static_cast<int>(failing) + 1);
    unsigned short code = 0;
    EXPECT_FALSE(session.open(&code));
    EXPECT_EQ(code, ZELUSB_E_MEMORY);
    for (std::size_t i = 0; i < kComponents.size(); ++i)
        EXPECT_EQ(kComponents[i].present(session), i < failing) << kComponents[i].name;
    // The libraries are bound before the buffers are allocated.
    EXPECT_EQ(session.usb.loaded, failing >= 8);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, AllocationFailure, ::testing::Range<std::size_t>(0, 10),
                         [](const auto& test) { return std::string(kComponents[test.param].name); });

TEST(PrinterSession, OpenReservesOnceAndTheWorkBufferIsFilledOnFirstUse) {
    zel::SessionRegistry& registry = zel::registry();
    unsigned short code = 0;
    ASSERT_EQ(registry.open(&code, std::nullopt), 1) << code;
    PrinterSession& session = *registry.session(0);
    ASSERT_TRUE(session.workBufferReserved());
    const std::uint8_t* work = session.workBuffer();
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(std::all_of(work, work + PrinterSession::kWorkBufferSize, [](auto b) { return b == 0xFF; }));
    EXPECT_EQ(session.packet.capacity, 4096u);
    EXPECT_EQ(session.packet.freeCount, 4096u);
    EXPECT_EQ(session.selectedPrinter, 0);

    // Reopening allocates nothing and only binds the colour library again.
    const auto* files = session.fileAccess.get();
    ASSERT_EQ(registry.open(&code, std::nullopt), 1);
    EXPECT_EQ(session.workBuffer(), work);
    EXPECT_EQ(session.fileAccess.get(), files);
    EXPECT_TRUE(session.colour.loaded);
    registry.close();
    EXPECT_EQ(registry.session(0), nullptr);
}

TEST(PrinterSession, DownloadOpenAddsTheDownloadComponents) {
    zel::SessionRegistry& registry = zel::registry();
    unsigned short code = 0;
    ASSERT_EQ(registry.open(&code, 7), 1) << code;
    PrinterSession& session = *registry.session(0);
    EXPECT_NE(session.downloadState, nullptr);
    EXPECT_NE(session.motReader, nullptr);
    EXPECT_EQ(session.downloadArgument, 7);
    EXPECT_FALSE(session.downloadMode);
    EXPECT_FALSE(session.colour.loaded);  // download mode leaves colour matching out
    registry.close();
}

TEST(PrinterSession, ReleaseFreesEverything) {
    PrinterSession session;
    zel::registry();  // the printer table outlives the session
    unsigned short code = 0;
    ASSERT_TRUE(session.open(&code)) << code;
    EXPECT_EQ(session.selectedPrinter, 0);
    session.release(true);
    EXPECT_EQ(session.link.get(), nullptr);
    for (const auto& c : kComponents) EXPECT_FALSE(c.present(session)) << c.name;
    EXPECT_FALSE(session.usb.loaded);
    EXPECT_FALSE(session.imageFx.loaded);
    EXPECT_FALSE(session.colour.loaded);
    EXPECT_EQ(session.packet.capacity, 0u);
}

} // namespace
