// A development host in this process: a peer serving a fresh directory,
// attached to the console's next link; FIOInit has connected to it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Core.h"
#include "HostChannel.h"
#include "hio2/hio2_peer.h"

class HostPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/ashgrove-host-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Root = Template;
        Peer = new HIO2HostPeer(Root, WorkingFolder);
        Peer->AnswerConnect = AnswerConnect;
        HIO2TestAttachPeer(*Peer);
        Connected = FIOInit();
    }
    void TearDown() override
    {
        FIOShutdown();
        delete Peer;
        std::system(("rm -rf " + Root).c_str());
    }

    std::string HostFile(const std::string& Name) const
    {
        std::ifstream In(Root + "/" + Name, std::ios::binary);
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    bool HostFileExists(const std::string& Name) const
    {
        struct stat St;
        return stat((Root + "/" + Name).c_str(), &St) == 0;
    }

    // The next host console line, waiting up to two seconds for it.
    std::string NextLine()
    {
        char Line[FIO_TtySize];
        for (int i = 0; i < 400; i++)
        {
            if (TTYGets(Line))
                return Line;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "<none>";
    }

    bool          AnswerConnect = true;
    std::string   WorkingFolder;          // the console's names start here, inside Root
    std::string   Root;
    HIO2HostPeer* Peer = nullptr;
    INT           Connected = 0;
};
