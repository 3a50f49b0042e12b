#include "writecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sent by Finish after the descriptor is back, so the collector knows it has
// seen every write; no write of the code under test looks like it.
const std::string EndOfCapture("\0\x01WriteCapture end\x01\0", 21);

// Room for the longest single write any test makes; a longer one shows up as
// a truncated message and fails the comparison.
constexpr std::size_t LongestWrite = 1 << 16;

}  // namespace

WriteCapture::WriteCapture(int descriptor) : descriptor_(descriptor)
{
    std::fflush(nullptr);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        ADD_FAILURE() << "socketpair failed";
        finished_ = true;
        return;
    }
    reader_ = pair[0];
    writer_ = pair[1];
    saved_ = dup(descriptor_);
    dup2(writer_, descriptor_);
    collector_ = std::thread([this] { Collect(); });
}

WriteCapture::~WriteCapture()
{
    if (!finished_)
        Finish();
}

void WriteCapture::Collect()
{
    std::string buffer(LongestWrite, '\0');
    for (;;) {
        const ssize_t length = recv(reader_, buffer.data(), buffer.size(), 0);
        if (length < 0)
            return;
        std::string message(buffer.data(), static_cast<std::size_t>(length));
        if (message == EndOfCapture)
            return;
        writes_.push_back(std::move(message));
    }
}

std::vector<std::string> WriteCapture::Finish()
{
    if (finished_)
        return writes_;
    finished_ = true;
    std::fflush(nullptr);
    dup2(saved_, descriptor_);
    close(saved_);
    send(writer_, EndOfCapture.data(), EndOfCapture.size(), 0);
    collector_.join();
    close(writer_);
    close(reader_);
    return writes_;
}

StandardWrites CaptureStandardWrites(const std::function<void()>& body)
{
    WriteCapture out(1);
    WriteCapture err(2);
    body();
    StandardWrites writes;
    writes.err = err.Finish();
    writes.out = out.Finish();
    return writes;
}
