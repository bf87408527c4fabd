// The host interface stand-in: the named owner-only socket and the memory bounds.
#include <gtest/gtest.h>

#include "hio2/hio2.h"
#include "hio2/hio2_peer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    // The test thread polls this while OnReceive stores to it, so it is atomic in case the
    // callback runs on another thread.
    std::atomic<uint32_t> GMail{0};
    void OnReceive(HIO2Handle Handle)
    {
        uint32_t Mail = 0;
        HIO2ReadMailbox(Handle, &Mail);
        GMail = Mail;
    }
}

// The socket must be bound and listening before HIO2Init and HIO2Open look for it. accept blocks,
// so it waits on its own thread while this one connects, and the join makes sure the peer has
// started before the first mail goes out.
TEST(Hio2, ReachesAPeerListeningOnTheNamedSocketAndKeepsInsideItsMemory)
{
    char Template[] = "/tmp/ashgrove-hio2-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    const std::string Path = std::string(Template) + "/hio2";
    const int Listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strcpy(Address.sun_path, Path.c_str());
    ASSERT_EQ(bind(Listener, (const sockaddr*)&Address, sizeof(Address)), 0);
    ASSERT_EQ(listen(Listener, 1), 0);
    HIO2HostPeer Peer(Template);
    std::thread Accept([&] { Peer.Start(accept(Listener, nullptr, nullptr)); });

    setenv("ASHGROVE_HIO2", Path.c_str(), 1);
    ASSERT_TRUE(HIO2Init());
    const HIO2Handle Handle = HIO2Open(HIO2_DEVICE_USB, OnReceive, nullptr);
    unsetenv("ASHGROVE_HIO2");
    ASSERT_NE(Handle, HIO2_INVALID_HANDLE);
    Accept.join();
    uint32_t Status = 0;
    ASSERT_TRUE(HIO2ReadStatus(Handle, &Status));
    EXPECT_TRUE(Status & HIO2_STATUS_CONNECTED);

    ASSERT_TRUE(HIO2WriteMailbox(Handle, 1));
    // Waits at most 400 * 5 ms = 2 s for the peer to answer mail 1 with 2, and stops as soon as
    // the answer is in.
    for (int i = 0; i < 400 && GMail != 2; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(GMail, 2u);

    char Bytes[16] = {};
    // Sixteen bytes from 8 before the end run 8 past it. In the read below, 0xFFFFFFF0 + 16 wraps
    // to 0 in 32 bits, so a bounds check on the sum alone would pass it. A read ending exactly at
    // the end is allowed.
    EXPECT_FALSE(HIO2Write(Handle, HIO2_MEMORY_SIZE - 8, Bytes, 16));
    EXPECT_EQ(HIO2GetLastError(), HIO2_ERROR_OUT_OF_RANGE);
    EXPECT_FALSE(HIO2Read(Handle, 0xFFFFFFF0u, Bytes, 16));
    EXPECT_TRUE(HIO2Read(Handle, HIO2_MEMORY_SIZE - 16, Bytes, 16));
    EXPECT_FALSE(HIO2Open(HIO2_DEVICE_USB, OnReceive, nullptr) != HIO2_INVALID_HANDLE);   // already open

    EXPECT_TRUE(HIO2Close(Handle));
    Peer.Stop();
    close(Listener);
    std::system((std::string("rm -rf ") + Template).c_str());
}
