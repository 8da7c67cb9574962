/*
 * Checks the way of a picture from image to device-independent bitmap (DIB), on to the BMP and PNG
 * forms offered to other programs, and back to an image. SBitmap builds byte blocks with chosen
 * header values, which the table of cases feeds to the bitmap check and the image maker. The X
 * tests talk to the selection over connections of their own: the test itself plays the reading
 * client, and CIncrementalOwner plays a foreign owner that answers from its own thread. Those
 * tests skip when the clipboard is not on a display. The tests share one clipboard, so each puts
 * there what it needs first.
 */
#include "application/ui/Clipboard.h"
#include "application/materials/picture/3dCImage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ClipboardImage.h"
#include "platform/SystemClipboard.h"
#include "platform/WinBitmap.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as bitmap headers are stored: 0x01020304 becomes 04 03 02 01. The
// caller must leave four bytes from at onwards, as nothing is checked here.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A bitmap of the header fields given, its table and rows zero-filled, length exact.
struct SBitmap {
    // The defaults describe a valid bitmap, 2 by 2 at 24 bits: rows of 6 bytes padded to 8, so 40
    // + 2 * 8 = 56 bytes. A case therefore names only the fields in which it differs.
    uint32_t size = 40;
    int32_t width = 2;
    int32_t height = 2;
    uint32_t bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;
    // Bytes taken off the end, or added.
    int64_t trim = 0;

    Bytes Make() const
    {
        // At 8 bits a colour count of 0 stands for the full table of 256 entries, 4 bytes each.
        const uint64_t entries = bits == 8 && colours == 0 ? 256 : colours;
        // A zero or negative side adds no row bytes. Converted to unsigned it would ask for an
        // enormous block.
        const uint64_t row = width > 0 ? px::DibRowBytes(uint64_t(width), bits) : 0;
        const uint64_t rows = height > 0 ? row * uint64_t(height) : 0;
        // At least 40 bytes, so that the header fields written below fit even when size is smaller
        // and there are no rows.
        const uint64_t total = std::max<uint64_t>(40, size + 4 * entries + rows);
        // A positive trim shortens the block and a negative one lengthens it: -7 turns the default
        // 56 bytes into 63. The colour count ends at byte 36, so a trim must leave at least that
        // many.
        Bytes b(size_t(int64_t(total) - trim), 0);
        Put32(b, 0, size);
        Put32(b, 4, uint32_t(width));
        Put32(b, 8, uint32_t(height));
        Put16(b, 12, 1);
        Put16(b, 14, bits);
        Put32(b, 16, compression);
        Put32(b, 32, colours);
        return b;
    }
};

// One row of the bitmap table: accepted is the verdict expected of both the check and the image
// maker.
struct SCase {
    const char* name;
    SBitmap bitmap;
    bool accepted;
};

class ClipboardTest : public testing::Test {
protected:
    // Puts the image fixture's spool in place of the application's for the length of a test. The
    // old pointer is only remembered, not owned, and TearDown puts it back.
    void SetUp() override
    {
        m_previous = CAppl::appl_->SpoolEnv();
        CAppl::appl_->SetSpoolEnv(&imagetest::Env());
    }
    void TearDown() override
    {
        px::ClipboardPutText("");
        CAppl::appl_->SetSpoolEnv(m_previous);
    }

    // Red, green, blue of every pixel, top row first.
    static std::vector<uint32_t> Colours(CImage& image)
    {
        // The top byte is masked off because the 24-bit bitmap carries no alpha, so a pasted image
        // can match its source only in the lower three bytes.
        std::vector<uint32_t> out = imagetest::Pixels(image);
        for (uint32_t& p : out)
            p &= 0xFFFFFFu;
        return out;
    }

private:
    CSpoolEnv* m_previous = nullptr;
};

TEST_F(ClipboardTest, ThreePixelRowsArePaddedToTwelveBytes)
{
    auto image = imagetest::MakeImage(3, 2);
    imagetest::Fill(*image, {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112});
    Bytes dib;
    ASSERT_TRUE(CClipboard::BitmapOfImage(image.get(), dib));
    // Three pixels take 9 bytes and rows are padded to a multiple of 4, hence 12 bytes a row and
    // 64 in all.
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(dib.data(), h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    // Zero is allowed here for uncompressed rows, so a reader has to work the size out from width,
    // height and depth.
    EXPECT_EQ(h.biSizeImage, 0u);
    // The stored first row is the image's bottom row, blue, green, red; then three zero bytes.
    const Bytes first(dib.begin() + 40, dib.begin() + 52);
    EXPECT_EQ(first, (Bytes {0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0}));
    // The second stored row is the image's top row. Its first pixel is 0x010203, and blue, 0x03,
    // comes first.
    EXPECT_EQ(dib[40 + 12], 0x03);
}

TEST_F(ClipboardTest, CopiedImagePastesBackUpright)
{
    // Five pixels take 15 bytes and one of padding, so a mistake in the padding would shear the
    // rows. Three rows that differ show whether the picture came back upside down.
    auto image = imagetest::Tagged(5, 3);
    CClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyImage(image.get()));
    EXPECT_TRUE(clipboard.HasImage());
    // The caller owns what PasteImage returns, and likewise the picture below, which is deleted by
    // hand.
    std::unique_ptr<CImage> pasted(clipboard.PasteImage());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->ActiveArea().Width(), 5);
    EXPECT_EQ(pasted->ActiveArea().Height(), 3);
    EXPECT_EQ(Colours(*pasted), Colours(*image));
    // A picture of the picture store from the same bitmap.
    C3dCImage* picture = clipboard.PastePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Colours(*picture), Colours(*image));
    delete picture;
}

TEST_F(ClipboardTest, CopyPixelsMakesGreyFromHighBytesFirstRowAtBottom)
{
    // The low bytes are there to be dropped: 0x12FF must give 0x12, not be rounded up to 0x13, and
    // 0xAB01 gives 0xAB.
    const uint16_t samples[] = {0x12FF, 0x3400, 0xAB01, 0xFFFF};
    CClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPixels(samples, 2, 2));
    std::unique_ptr<CImage> pasted(clipboard.PasteImage());
    ASSERT_NE(pasted, nullptr);
    // Read from the top row down, the second pair of samples comes first, since the first pair is
    // the bottom row.
    EXPECT_EQ(Colours(*pasted), (std::vector<uint32_t> {0xABABAB, 0xFFFFFF, 0x121212, 0x343434}));
    // An empty size and missing samples are refused with false.
    EXPECT_FALSE(clipboard.CopyPixels(samples, 0, 2));
    EXPECT_FALSE(clipboard.CopyPixels(nullptr, 2, 2));
}

TEST_F(ClipboardTest, TextReplacesThePicture)
{
    auto image = imagetest::Tagged(2, 2);
    CClipboard clipboard;
    // The picture is put there first, so the refusals below show that the text pushed it out and
    // not that the clipboard was empty all along.
    ASSERT_TRUE(clipboard.CopyImage(image.get()));
    ASSERT_TRUE(px::ClipboardPutText("only words"));
    EXPECT_FALSE(clipboard.HasImage());
    EXPECT_EQ(clipboard.PasteImage(), nullptr);
    EXPECT_EQ(clipboard.PastePicture(), nullptr);
}

TEST_F(ClipboardTest, FlipImageRowsSwapsTopAndBottom)
{
    // With three rows the outer two change places and the middle one must stay: for y = 1 the
    // expected row is 2 - 1 = 1.
    auto image = imagetest::Tagged(2, 3);
    const std::vector<uint32_t> before = imagetest::Pixels(*image);
    ASSERT_TRUE(CClipboard::FlipImageRows(image.get()));
    const std::vector<uint32_t> after = imagetest::Pixels(*image);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(after[y * 2 + x], before[(2 - y) * 2 + x]);
}

TEST_F(ClipboardTest, PastedBitmapsAreCheckedAgainstTheirBytes)
{
    // In the refused cases with a bad size, depth or count, trim stays 0. The table of 257
    // colours, for one, has all its 1028 bytes present. The last two cases keep the header valid
    // and shorten the block instead: "table one entry short" needs 40 + 8 + 4 = 52 bytes and gets
    // 44, the header and a single entry.
    const SCase cases[] = {
        {"24 bits", {}, true},
        {"8 bits with a full table", {.bits = 8}, true},
        {"8 bits with 2 colours", {.bits = 8, .colours = 2}, true},
        {"16 bits", {.bits = 16}, true},
        {"32 bits", {.bits = 32}, true},
        {"a larger header", {.size = 124}, true},
        {"a longer block", {.trim = -7}, true},
        {"header of 39 bytes", {.size = 39}, false},
        {"no width", {.width = 0}, false},
        {"negative width", {.width = -3}, false},
        {"top-down rows", {.height = -2}, false},
        {"too wide", {.width = CClipboard::kMaxSide + 1, .height = 1}, false},
        {"too many pixels", {.width = 8193, .height = 8192, .bits = 8}, false},
        {"4 bits", {.bits = 4}, false},
        {"1 bit", {.bits = 1}, false},
        {"run-length compressed", {.bits = 8, .compression = 1}, false},
        {"bit fields", {.bits = 16, .compression = 3}, false},
        {"a table of 257 colours", {.bits = 8, .colours = 257}, false},
        {"last row one byte short", {.trim = 1}, false},
        {"table one entry short", {.width = 4, .height = 1, .bits = 8, .colours = 2, .trim = 8}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = c.bitmap.Make();
        EXPECT_EQ(CClipboard::CheckBitmap(b.data(), b.size()), c.accepted ? kErrNone : kErrInvalidFormat);
        // The image maker gets the same bytes without regard to the check's result, so it has to
        // refuse bad ones by itself, with null.
        std::unique_ptr<CImage> image(CClipboard::ImageOfBitmap(b.data(), b.size()));
        EXPECT_EQ(image != nullptr, c.accepted);
        if (image) {
            EXPECT_EQ(image->ActiveArea().Width(), c.bitmap.width);
        }
    }
    // Fewer bytes than a header.
    const Bytes header = SBitmap {}.Make();
    // The block itself is a valid bitmap of 56 bytes. Only the length passed in falls short of the
    // 40 of a header.
    EXPECT_EQ(CClipboard::CheckBitmap(header.data(), 39), kErrInvalidFormat);
    EXPECT_EQ(CClipboard::CheckBitmap(nullptr, 100), kErrInvalidFormat);
}

TEST_F(ClipboardTest, ClipboardFormsRoundTrip)
{
    auto image = imagetest::Tagged(3, 2);
    Bytes dib;
    ASSERT_TRUE(CClipboard::BitmapOfImage(image.get(), dib));
    Bytes file;
    ASSERT_TRUE(px::WrapBmpFile(dib.data(), dib.size(), file));
    // The file form puts a 14-byte header before the bitmap: 40 + 2 * 12 = 64 bytes become 78.
    ASSERT_EQ(file.size(), dib.size() + 14);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(px::ReadLE32(file.data() + 2), file.size());
    // Offset of the pixel rows from the start of the file: 14 for the file header and 40 for the
    // bitmap header, as 24 bits need no colour table.
    EXPECT_EQ(px::ReadLE32(file.data() + 10), 54u);
    Bytes back;
    ASSERT_TRUE(px::UnwrapBmpFile(file.data(), file.size(), back));
    EXPECT_EQ(back, dib);
    Bytes png;
    // PNG loses nothing, so the bitmap must come back byte for byte, header and padding included.
    ASSERT_TRUE(px::DibToPng(dib.data(), dib.size(), png));
    ASSERT_TRUE(px::PngToDib(png.data(), png.size(), back));
    EXPECT_EQ(back, dib);
    // Damaged forms are refused.
    file[0] = 'X';
    EXPECT_FALSE(px::UnwrapBmpFile(file.data(), file.size(), back));
    EXPECT_FALSE(px::UnwrapBmpFile(file.data(), 53, back));
    EXPECT_FALSE(px::PngToDib(png.data(), png.size() / 2, back));
    // Spoils the letter P of the PNG signature; the rest of the data stays whole.
    png[1] ^= 0xFF;
    EXPECT_FALSE(px::PngToDib(png.data(), png.size(), back));
    // One byte missing from the last row is enough for a refusal.
    EXPECT_FALSE(px::DibToPng(dib.data(), dib.size() - 1, png));
}

// Another X client of the display reads the selection's "image/png" form: xclip when installed,
// and a connection of the test's own.
TEST_F(ClipboardTest, AnotherClientReadsTheOfferedPng)
{
    if (!px::ClipboardOnDisplay())
        GTEST_SKIP() << "no X display";
    auto image = imagetest::Tagged(4, 3);
    CClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyImage(image.get()));
    Bytes dib;
    ASSERT_TRUE(CClipboard::BitmapOfImage(image.get(), dib));

    // A connection separate from the clipboard's, so the server treats the test as another client
    // and the data really travels through the selection.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    const Atom png = XInternAtom(display, "image/png", False);
    const Atom property = XInternAtom(display, "TEST_PNG", False);
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Only asks for the conversion. The owner writes the data to the property on this window and
    // then reports with SelectionNotify.
    XConvertSelection(display, selection, png, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This thread serves nothing but its own connection while it waits, so the clipboard's answer
    // has to come from elsewhere. The deadline turns a missing answer into a failed test in place
    // of a hang.
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
            answered = true;
            break;
        }
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
        // Reads what has arrived into Xlib's queue, where the next check looks for it. Bytes left
        // on the socket would make poll return at once.
        XPending(display);
    }
    ASSERT_TRUE(answered);
    // An owner that refuses the target answers with the property None.
    ASSERT_EQ(event.xselection.property, property);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of four bytes, so LONG_MAX / 4 asks for the whole property.
    // True deletes it once it is read.
    ASSERT_EQ(XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                  &format, &count, &after, &data),
        Success);
    // Copied before XFree releases Xlib's buffer. The items are taken as single bytes, so count is
    // the length.
    const Bytes got(data, data + count);
    XFree(data);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    EXPECT_EQ(type, png);
    Bytes back;
    ASSERT_TRUE(px::PngToDib(got.data(), got.size(), back));
    EXPECT_EQ(back, dib);

    const char* xclip = "/usr/bin/xclip";
    // The outside program is an extra: where it is not installed, the test ends with the reading
    // above.
    if (std::filesystem::exists(xclip)) {
        const std::string path = std::string(T55_BINARY_DIR) + "/clipboard-test.png";
        const std::string command
            = std::string(xclip) + " -selection clipboard -t image/png -o > '" + path + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Removed before the contents are checked, so that a failed check leaves no file behind.
        std::filesystem::remove(path);
        ASSERT_TRUE(px::PngToDib(file.data(), file.size(), back));
        EXPECT_EQ(back, dib);
    }
}

} // namespace

namespace {

// Waits up to five seconds for an event of the type on the window.
bool WaitEvent(Display* display, ::Window window, int type, XEvent& event)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Takes only the type asked for and leaves other events queued. A PropertyNotify that
        // arrives during the wait for SelectionNotify is thus still there for a later call. The
        // event is filled in only when the result is true.
        if (XCheckTypedWindowEvent(display, window, type, &event))
            return true;
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
        XPending(display);
    }
    return false;
}

// Reads and deletes the property; its type comes back.
Bytes TakeProperty(Display* display, ::Window window, Atom property, Atom& type)
{
    // None remains when the property does not exist. A property that exists but holds nothing
    // gives its type and no bytes, and the incremental reader tells "already taken" from "end of
    // transfer" by that difference.
    type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Bytes bytes;
    // Deleting on reading matters for incremental transfers: the deletion is the owner's signal to
    // write the next piece. Items of format 32 come back as an array of long, 8 bytes each where
    // long has 64 bits, so the byte count below uses sizeof(long).
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
            &count, &after, &data)
            == Success
        && data)
        bytes.assign(data, data + count * (format == 32 ? sizeof(long) : size_t(format / 8)));
    if (data)
        XFree(data);
    return bytes;
}

// Another client owning the selection that serves "image/bmp" through an incremental transfer in
// pieces of 1 MiB, on a thread of its own.
class CIncrementalOwner {
public:
    explicit CIncrementalOwner(Bytes bmp)
        : m_bmp(std::move(bmp))
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_selection = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_target = XInternAtom(m_display, "image/bmp", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
        // Wait until the server has made us the owner: a flush only sends the request, and the
        // paste's own connection could ask for the owner before the server got to it.
        XSync(m_display, False);
        // Started last, when the display, the window and the atoms are all set, because Run uses
        // them without a lock.
        m_thread = std::thread([this] { Run(); });
    }
    // The thread is joined before the window and the connection go, since it may still be using
    // both. Run looks at m_stop at least after each 20 ms poll, so an idle thread ends soon.
    ~CIncrementalOwner()
    {
        m_stop = true;
        m_thread.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    // The thread holds this object's address, so a copy or a move is ruled out.
    CIncrementalOwner(const CIncrementalOwner&) = delete;
    CIncrementalOwner& operator=(const CIncrementalOwner&) = delete;

    int Pieces() const { return m_pieces; }

private:
    void Run()
    {
        while (!m_stop) {
            // The queue is emptied before poll, which watches only the socket and would sleep on
            // events Xlib has already read.
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest)
                    Answer(event.xselectionrequest);
                else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete
                    && event.xproperty.window == m_requestor && event.xproperty.atom == m_property)
                    Next();
            }
            pollfd fd = {ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 20);
        }
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        // The reply repeats the request's fields, by which the reader recognises its answer. The
        // property stays as requested for success and becomes None for a target not served.
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property;
        if (request.target == m_targets) {
            // Xlib expects data of format 32 as an array of long, whatever the size of long.
            const long targets[2] = {long(m_targets), long(m_target)};
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(targets), 2);
        } else if (request.target == m_target) {
            m_requestor = request.requestor;
            m_property = request.property;
            m_sent = 0;
            // Selected on the reader's window before the announcement is written. The other way
            // round, a quick reader could delete the announcement unnoticed and the transfer would
            // stall.
            XSelectInput(m_display, m_requestor, PropertyChangeMask);
            const long size = long(m_bmp.size());
            // Announces the transfer with the type INCR and the total size. No picture data is
            // sent until the reader deletes this property.
            XChangeProperty(m_display, m_requestor, m_property, m_incr, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(&size), 1);
        } else {
            reply.property = None;
        }
        // Sent after the property has been written, so the reader finds the data when the event
        // arrives.
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    void Next()
    {
        // Once everything is sent the remainder is 0, and the property is written with no bytes.
        // That empty piece is what tells the reader the transfer is over.
        const size_t piece = std::min<size_t>(size_t(1) << 20, m_bmp.size() - m_sent);
        XChangeProperty(m_display, m_requestor, m_property, m_target, 8, PropModeReplace,
            m_bmp.data() + m_sent, int(piece));
        m_sent += piece;
        // Counts the empty closing piece too, so the tests compare with "at least".
        ++m_pieces;
        XFlush(m_display);
    }

    Bytes m_bmp;
    Display* m_display = nullptr;
    ::Window m_window = None;
    Atom m_selection = None;
    Atom m_targets = None;
    Atom m_target = None;
    Atom m_incr = None;
    ::Window m_requestor = None;
    Atom m_property = None;
    size_t m_sent = 0;
    // Written on the owner's thread and read by the test through Pieces(), hence atomic. m_stop
    // goes the other way.
    std::atomic<int> m_pieces = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

// A picture larger than the display's largest request goes out in pieces, as the incremental
// transfer of the selection conventions, and comes back in from another client the same way.
TEST_F(ClipboardTest, LargePicturesTravelIncrementally)
{
    if (!px::ClipboardOnDisplay())
        GTEST_SKIP() << "no X display";
    // Rows of 7200 bytes need no padding, so the file form has 2400 * 7200 + 54 = 17,280,054
    // bytes.
    auto image = imagetest::Tagged(2400, 2400);
    Bytes dib;
    ASSERT_TRUE(CClipboard::BitmapOfImage(image.get(), dib));
    Bytes bmp;
    ASSERT_TRUE(px::WrapBmpFile(dib.data(), dib.size(), bmp));
    {
        // The object is gone before anything is read, so the offered picture has to outlive the
        // CClipboard that copied it.
        CClipboard clipboard;
        ASSERT_TRUE(clipboard.CopyImage(image.get()));
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Both limits are in units of four bytes, hence the factor 4 below. The extended one is 0
    // where the server does not support it. If the picture fitted into one request, the test would
    // prove nothing about pieces.
    const long largest
        = XExtendedMaxRequestSize(display) ? XExtendedMaxRequestSize(display) : XMaxRequestSize(display);
    ASSERT_GT(bmp.size(), size_t(largest) * 4);
    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    const Atom target = XInternAtom(display, "image/bmp", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "TEST_BMP", False);
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the conversion is requested, so that no piece's notice is missed.
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    ASSERT_TRUE(WaitEvent(display, window, SelectionNotify, event));
    ASSERT_EQ(event.xselection.property, property);
    Atom type = None;
    // Taking the announcement also deletes it, which starts the transfer.
    const Bytes announced = TakeProperty(display, window, property, type);
    ASSERT_EQ(type, incr);
    ASSERT_EQ(announced.size(), sizeof(long));
    long size = 0;
    std::memcpy(&size, announced.data(), sizeof size);
    EXPECT_EQ(size_t(size), bmp.size());
    Bytes got;
    int pieces = 0;
    for (;;) {
        ASSERT_TRUE(WaitEvent(display, window, PropertyNotify, event));
        // The deletions made by TakeProperty are reported here too and carry no data.
        if (event.xproperty.state != PropertyNewValue)
            continue;
        const Bytes piece = TakeProperty(display, window, property, type);
        XFlush(display);
        // The announcement's own new value, taken already.
        if (type == None)
            continue;
        // A property with a type but no bytes is the end of the transfer.
        if (piece.empty())
            break;
        EXPECT_EQ(type, target);
        got.insert(got.end(), piece.begin(), piece.end());
        ++pieces;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    EXPECT_GE(pieces, 2);
    EXPECT_TRUE(got == bmp);

    // Another client serves the picture in pieces; the paste gathers them.
    CIncrementalOwner owner(bmp);
    Bytes back;
    ASSERT_TRUE(px::ClipboardTakeDib(back));
    // 17,280,054 bytes are 16 full pieces of 1,048,576 and one of 502,838, so 17 pieces carry
    // data.
    EXPECT_GE(owner.Pieces(), 17);
    EXPECT_TRUE(back == dib);
}

// A transfer that ends early leaves a bitmap short of its rows: the paste makes nothing.
TEST_F(ClipboardTest, AnIncrementalTransferCutShortPastesNothing)
{
    if (!px::ClipboardOnDisplay())
        GTEST_SKIP() << "no X display";
    auto image = imagetest::Tagged(600, 400);
    Bytes dib;
    ASSERT_TRUE(CClipboard::BitmapOfImage(image.get(), dib));
    Bytes bmp;
    ASSERT_TRUE(px::WrapBmpFile(dib.data(), dib.size(), bmp));
    // 720,054 bytes become 360,027. Both headers stay whole and still promise 400 rows, so it is
    // the missing rows that must stop the paste.
    bmp.resize(bmp.size() / 2);
    CIncrementalOwner owner(bmp);
    CClipboard clipboard;
    EXPECT_EQ(clipboard.PasteImage(), nullptr);
    // Shows that the paste did read from this owner. Without it, a paste that never asked would
    // pass as well.
    EXPECT_GE(owner.Pieces(), 1);
}
