/*=============================================================================
    HostPeer.cpp: the development host for a program started on this
    machine.

    HostPeer [--socket PATH] [--root DIR] [--in FOLDER]

    - Listens on a Unix socket (default $XDG_RUNTIME_DIR/ashgrove/hio2, else
      /tmp/ashgrove-<uid>/hio2) inside a directory only this user can use;
      never on a network. The program finds it through ASHGROVE_HIO2=PATH.
    - Accepts one program at a time, and only one running as this user.
    - Serves the program's host files inside DIR (default ASHGROVE_HOST),
      the program's relative names taken from FOLDER inside it (DIR itself
      by default; "System" when DIR is the disc folder, so that the
      program's "../UserLogs/" lands beside System); each line typed here
      goes to the program's host console.
    - A kill request from the program ends that program and its connection.
=============================================================================*/
#include "hio2/hio2_link.h"
#include "hio2/hio2_peer.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
    std::string DefaultSocketDirectory()
    {
        const char* const Runtime = std::getenv("XDG_RUNTIME_DIR");
        if (Runtime && *Runtime)
            return std::string(Runtime) + "/ashgrove";
        return "/tmp/ashgrove-" + std::to_string(getuid());
    }

    // A directory of this user's that nobody else may enter.
    bool PrivateDirectory(const std::string& Dir)
    {
        if (mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat St;
        if (lstat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != getuid())
            return false;
        return (St.st_mode & 077) == 0 || chmod(Dir.c_str(), 0700) == 0;
    }

    int Listen(const std::string& Path)
    {
        sockaddr_un Address{};
        if (Path.size() >= sizeof(Address.sun_path))
            return -1;
        const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (Fd < 0)
            return -1;
        Address.sun_family = AF_UNIX;
        std::strcpy(Address.sun_path, Path.c_str());
        unlink(Path.c_str());
        const mode_t Old = umask(077);
        const int Bound = bind(Fd, (const sockaddr*)&Address, sizeof(Address));
        umask(Old);
        if (Bound != 0 || listen(Fd, 1) != 0)
        {
            close(Fd);
            return -1;
        }
        return Fd;
    }

    pid_t PeerProcess(int Fd)
    {
        struct ucred Cred{};
        socklen_t Size = sizeof(Cred);
        return getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Size) == 0 ? Cred.pid : -1;
    }

    // Serves one program until it goes; stdin lines go to its console.
    void Serve(int Fd, const std::string& Root, const std::string& WorkingFolder)
    {
        const pid_t Program = PeerProcess(Fd);
        std::atomic<bool> Killed{false};
        HIO2HostPeer Peer(Root, WorkingFolder);
        Peer.OnKill = [&] { Killed = true; };
        const int Watch = dup(Fd);
        Peer.Start(Fd);
        std::fprintf(stderr, "HostPeer: program %d connected\n", (int)Program);
        pollfd Fds[2] = { { 0, POLLIN, 0 }, { Watch, POLLRDHUP, 0 } };
        std::string Line;
        while (!Killed)
        {
            if (poll(Fds, 2, 200) < 0 && errno != EINTR)
                break;
            if (Fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR))
                break;
            if (Fds[0].revents & (POLLIN | POLLHUP))
            {
                if (!std::getline(std::cin, Line))
                    Fds[0].fd = -1;     // stdin closed: keep serving files
                else
                    Peer.SendLine(Line + "\r");
            }
        }
        if (Killed && Program > 0)
        {
            std::fprintf(stderr, "HostPeer: program %d asked to be stopped\n", (int)Program);
            kill(Program, SIGKILL);
        }
        Peer.Stop();
        close(Watch);
        std::fprintf(stderr, "HostPeer: program %d gone\n", (int)Program);
    }
}

int main(int argc, char** argv)
{
    std::string Socket, WorkingFolder, Root = std::getenv("ASHGROVE_HOST") ? std::getenv("ASHGROVE_HOST") : "";
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--socket") == 0)
            Socket = argv[i + 1];
        else if (std::strcmp(argv[i], "--root") == 0)
            Root = argv[i + 1];
        else if (std::strcmp(argv[i], "--in") == 0)
            WorkingFolder = argv[i + 1];
    }
    if (Root.empty())
    {
        std::fprintf(stderr, "HostPeer: give the host files' folder with --root or ASHGROVE_HOST\n");
        return 2;
    }
    std::string Dir;
    if (Socket.empty())
    {
        Dir = DefaultSocketDirectory();
        Socket = Dir + "/hio2";
    }
    else
        Dir = Socket.substr(0, Socket.rfind('/') == std::string::npos ? 0 : Socket.rfind('/'));
    if (!Dir.empty() && !PrivateDirectory(Dir))
    {
        std::fprintf(stderr, "HostPeer: %s must be a folder of this user's that only it can use\n", Dir.c_str());
        return 2;
    }
    const int Listener = Listen(Socket);
    if (Listener < 0)
    {
        std::fprintf(stderr, "HostPeer: cannot listen on %s\n", Socket.c_str());
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "HostPeer: serving %s on %s (start the program with ASHGROVE_HIO2=%s)\n",
                 Root.c_str(), Socket.c_str(), Socket.c_str());
    for (;;)
    {
        const int Fd = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (Fd < 0)
            continue;
        if (!hio2link::PeerIsSameUser(Fd))
        {
            std::fprintf(stderr, "HostPeer: refused a program of another user\n");
            close(Fd);
            continue;
        }
        Serve(Fd, Root, WorkingFolder);
    }
}
