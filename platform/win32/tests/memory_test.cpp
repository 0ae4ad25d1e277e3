// The simulated address space: caller buffers and memory blocks as regions,
// nothing read or written past one, and the kernel32 calls over it.
#include <gtest/gtest.h>

#include "platform/win32/calls.h"
#include "platform/win32/memory.h"

namespace {

using win32::Buffer;

TEST(AddressSpace, EachBufferHasItsOwnBaseAndPointersIntoItResolve) {
    rt::Application app;
    auto& mem = win32::memory(app);
    // a holds 13 bytes with two embedded zeros; b holds 8 bytes of 0xEE.
    Buffer a(std::string_view("first\0second\0", 13)), b(8, 0xEE);
    ASSERT_NE(a.address(), 0u);
    EXPECT_NE(a.address(), b.address());
    EXPECT_EQ(mem.regions(), 2u);
    // room counts the bytes from the address to the end of its region: 13 at the base and 13 - 6 =
    // 7 at offset 6.
    EXPECT_EQ(mem.room(a.address()), 13u);
    EXPECT_EQ(mem.room(a.address() + 6), 7u);
    EXPECT_EQ(mem.room(a.address() + 13), 0u);  // one past the end: no room
    EXPECT_EQ(mem.room(a.address() + 14), 0u);  // in the guard gap: no region
    // address_string reads up to the zero, so offset 6 gives the second word.
    EXPECT_EQ(win32::address_string(rt::Long(static_cast<std::int32_t>(a.address() + 6))).str(), "second");
    // Address 0 reads as an empty string, but a null Long gives a null string.
    EXPECT_EQ(win32::address_string(0).str(), "");
    EXPECT_TRUE(win32::address_string(rt::Long::null()).is_null());
    EXPECT_TRUE(mem.violations().empty());
    {
        // Moving a buffer keeps its region, and the moved-from b no longer owns it.
        Buffer moved = std::move(b);
        EXPECT_EQ(mem.regions(), 2u);
        EXPECT_EQ(mem.room(moved.address()), 8u);
    }
    // moved's destructor frees b's region, and the moved-from b frees nothing, leaving only a.
    EXPECT_EQ(mem.regions(), 1u);
    EXPECT_TRUE(Buffer::null().is_null());
    EXPECT_EQ(Buffer::null().address(), 0u);
}

TEST(AddressSpace, NothingIsWrittenOrReadPastARegion) {
    rt::Application app;
    auto& mem = win32::memory(app);
    Buffer small(4, 0x11), next(4, 0x22);
    std::string eight(8, 'x');
    // An oversized write is refused outright, so neither small nor the buffer next to it changes.
    EXPECT_FALSE(mem.write(small.address(), eight, "Test"));
    EXPECT_EQ(small.str(), std::string(4, 0x11));
    EXPECT_EQ(next.str(), std::string(4, 0x22));
    ASSERT_EQ(mem.violations().size(), 1u);
    EXPECT_EQ(mem.violations()[0].by, "Test");
    EXPECT_TRUE(mem.violations()[0].write);
    EXPECT_EQ(mem.violations()[0].wanted, 8u);
    EXPECT_EQ(mem.violations()[0].room, 4u);
    std::string out;
    // Only 2 bytes remain at offset 2, so a 3-byte read is refused.
    EXPECT_FALSE(mem.read(small.address() + 2, out, 3, "Test"));
    EXPECT_FALSE(mem.write(0x7FFE0000, "a", "Test"));  // names no region
    // Text without a zero before the region ends is read to its end, and recorded.
    EXPECT_EQ(mem.read_text(small.address(), "Test"), std::string(4, 0x11));
    // Four violations: the write, the read, the write to no region, and the unterminated text.
    EXPECT_EQ(mem.violations().size(), 4u);
    mem.clear_violations();
    // Exactly the 3 bytes fit at offset 1, and no zero is written after them.
    EXPECT_TRUE(mem.write(small.address() + 1, "abc", "Test"));
    EXPECT_EQ(small.str(), "\x11" "abc");
    EXPECT_TRUE(mem.violations().empty());
}

TEST(AddressSpace, AStaleAddressNamesNothingEvenAfterTheSpaceWrapsAround) {
    rt::Application app;
    auto& mem = win32::memory(app);
    Buffer keep(std::string_view("kept\0", 5));
    win32::Address stale = 0;
    {
        Buffer gone(16, 0x33);
        stale = gone.address();
    }
    // A freed region's address has no room left.
    EXPECT_EQ(mem.room(stale), 0u);
    // Enough buffers to run the cursor round the whole space: none lands on
    // the live one.
    for (int i = 0; i < 600000; ++i) {
        Buffer b(16, 0);
        ASSERT_NE(b.address(), keep.address());
    }
    EXPECT_EQ(win32::address_string(rt::Long(static_cast<std::int32_t>(keep.address()))).str(), "kept");
    EXPECT_EQ(mem.regions(), 1u);
}

TEST(AddressSpace, MemoryBlocksAreHandlesOfTheApplication) {
    rt::Application app;
    auto& mem = win32::memory(app);
    auto& calls = win32::calls(app);
    // A moveable block is an application handle of kind Memory, not an address.
    std::int32_t h = mem.GlobalAlloc(win32::GMEM_MOVEABLE, 10);
    ASSERT_NE(h, 0);
    EXPECT_EQ(app.kind_of(h), rt::HandleKind::Memory);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 1u);
    EXPECT_EQ(mem.GlobalSize(h), 10u);
    // Locking answers the address of the block's region, whose room is its 10-byte size.
    win32::Address a = mem.GlobalLock(h);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(mem.write(a, "0123456789", "Test"));
    // Only 5 bytes remain at offset 5, so the write is refused.
    EXPECT_FALSE(mem.write(a + 5, "0123456789", "Test"));
    // GlobalUnlock answers false once the block is no longer locked.
    EXPECT_FALSE(mem.GlobalUnlock(h));
    // GlobalFree answers 0 on success and the handle itself when the handle is not a block.
    EXPECT_EQ(mem.GlobalFree(h), 0);
    EXPECT_EQ(mem.GlobalFree(h), h);  // no longer a block
    EXPECT_EQ(mem.GlobalLock(h), 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
    EXPECT_EQ(mem.regions(), 0u);
    std::int32_t l = mem.LocalAlloc(0, 80);
    EXPECT_EQ(mem.LocalFree(l), 0);
    // Every kernel32 call is journaled in order, including the ones that fail; mem.write itself is
    // not journaled.
    EXPECT_EQ(calls.names(), (std::vector<std::string>{"GlobalAlloc", "GlobalSize", "GlobalLock", "GlobalUnlock",
                                                       "GlobalFree", "GlobalFree", "GlobalLock", "LocalAlloc",
                                                       "LocalFree"}));
    EXPECT_EQ(calls.journal().front().line(), "GlobalAlloc(2, 10) = " + std::to_string(h));
}

TEST(AddressSpace, FixedLocalBlocksAreTheirAddressAndLstrcpyNeverWritesPastOne) {
    rt::Application app;
    auto& mem = win32::memory(app);
    // A fixed block's value is its own address, so room at that value is the block's 6 bytes.
    std::int32_t fixed = mem.LocalAlloc(win32::LMEM_FIXED, 6);
    std::int32_t moveable = mem.LocalAlloc(win32::LMEM_MOVEABLE, 6);
    ASSERT_NE(fixed, 0);
    ASSERT_NE(moveable, 0);
    EXPECT_EQ(mem.room(static_cast<win32::Address>(fixed)), 6u);  // a pointer to its bytes
    EXPECT_EQ(app.kind_of(moveable), rt::HandleKind::Memory);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 2u);
    // Cut to the room less the zero, on a whole character.
    EXPECT_EQ(mem.lstrcpy(static_cast<win32::Address>(fixed), rt::String("ab提示")), static_cast<win32::Address>(fixed));
    EXPECT_EQ(mem.read_text(static_cast<win32::Address>(fixed), "Test"), "ab提");
    EXPECT_TRUE(mem.violations().empty());
    // Address 0 names no region, so nothing is written, 0 is returned and a violation is recorded.
    EXPECT_EQ(mem.lstrcpy(0, rt::String("x")), 0u);  // no region: not written, a violation
    EXPECT_EQ(mem.violations().size(), 1u);
    mem.clear_violations();
    // Each is freed by what LocalAlloc answered, and only once.
    EXPECT_EQ(mem.LocalFree(static_cast<std::int32_t>(mem.block_address(moveable))), static_cast<std::int32_t>(mem.block_address(moveable)));
    EXPECT_EQ(mem.LocalFree(fixed), 0);
    EXPECT_EQ(mem.LocalFree(fixed), fixed);
    EXPECT_EQ(mem.LocalFree(moveable), 0);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
    EXPECT_EQ(mem.regions(), 0u);
}

TEST(AddressSpace, RtlMoveMemoryCopiesBetweenRegionsOrNotAtAll) {
    rt::Application app;
    auto& mem = win32::memory(app);
    Buffer from("abcdefgh"), to(6, '.');
    mem.RtlMoveMemory(to.address(), from.address() + 2, 4);
    EXPECT_EQ(to.str(), "cdef..");
    // Offset 4 leaves only 2 bytes of room, so nothing is copied.
    mem.RtlMoveMemory(to.address() + 4, from.address(), 4);  // past the destination
    EXPECT_EQ(to.str(), "cdef..");
    // Less than 4 bytes remain at source offset 6, so the copy is refused and only counted as a
    // violation.
    mem.RtlMoveMemory(to.address(), from.address() + 6, 4);  // past the source
    EXPECT_EQ(to.str(), "cdef..");
    EXPECT_EQ(mem.violations().size(), 2u);
    // Overlapping copies behave like memmove, shifting abcd one place to the right.
    mem.RtlMoveMemory(from.address() + 1, from.address(), 4);  // overlapping
    EXPECT_EQ(from.str(), "aabcdfgh");
    // All four calls are journaled, including the two that were refused.
    EXPECT_EQ(win32::calls(app).calls_of("RtlMoveMemory").size(), 4u);
}

TEST(CallJournal, FaultsHitTheirCallsAndSelectors) {
    rt::Application app;
    auto& c = win32::calls(app);
    c.inject("X", {win32::Fault::Value, 7, 2, 2});
    EXPECT_FALSE(c.take("X", {win32::Fault::Value}, 1));
    EXPECT_EQ(c.take("X", {win32::Fault::Value}, 2)->value, 7);
    // Taking with a kind the fault was not given leaves the fault in place, so the next take still
    // hits.
    EXPECT_FALSE(c.take("X", {win32::Fault::Fail}, 2));  // a kind the call does not know
    EXPECT_TRUE(c.take("X", {win32::Fault::Value}, 2));
    EXPECT_FALSE(c.take("X", {win32::Fault::Value}, 2));  // two hits, then gone
    EXPECT_FALSE(c.faulted());
    c.add_fault("Y", {win32::Fault::Fail, 0, 1});
    c.add_fault("Y", {win32::Fault::Denied, 0, 2});
    // Several faults can wait on one name under different selectors, and peek finds one without
    // using it up.
    EXPECT_EQ(c.peek("Y", 2)->kind, win32::Fault::Denied);
    c.clear_faults();
    EXPECT_FALSE(c.peek("Y", 2));
    for (int i = 0; i < 3; ++i) c.record({"Z", {win32::arg(i), win32::arg_text(rt::String::null())}, "0"});
    // since(mark) answers only the records made after count() was read.
    std::size_t mark = c.count();
    c.record({"W", {win32::arg_addr(0x00100010), win32::arg_out(5)}, "1"});
    ASSERT_EQ(c.since(mark).size(), 1u);
    // An address argument prints as 0x and eight hex digits, and an out argument carries a ->
    // prefix.
    EXPECT_EQ(c.since(mark)[0].line(), "W(0x00100010, ->5) = 1");
    // A null text argument prints as null.
    EXPECT_EQ(c.text().substr(0, 15), "Z(0, null) = 0\n");
}

}  // namespace
