// Captures what the process writes to a file descriptor, one message for each
// write(2) call: the descriptor is pointed at one end of a sequenced-packet
// socket pair, which keeps the boundaries of every write.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

class WriteCapture {
public:
    explicit WriteCapture(int descriptor);
    ~WriteCapture();
    WriteCapture(const WriteCapture&) = delete;
    WriteCapture& operator=(const WriteCapture&) = delete;

    // Puts the descriptor back and returns the writes made since construction,
    // in order. Call once.
    std::vector<std::string> Finish();

private:
    void Collect();

    int descriptor_;
    int saved_ = -1;
    int reader_ = -1;
    int writer_ = -1;
    bool finished_ = false;
    std::vector<std::string> writes_;
    std::thread collector_;
};

// The writes to standard output and standard error made while `body` ran.
struct StandardWrites {
    std::vector<std::string> out;
    std::vector<std::string> err;
};
StandardWrites CaptureStandardWrites(const std::function<void()>& body);
