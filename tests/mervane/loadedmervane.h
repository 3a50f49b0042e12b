// The built mervane.so, loaded with dlopen for the length of a test, and the
// types of its two exports.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "cdfslib.h"
#include "testsupport.h"

using FormatEntry = decltype(&CdfsFormat);
using ChkdskEntry = decltype(&CdfsChkdsk);

// Owns a single dlopen handle from construction to destruction. A failed load is recorded as a
// test failure and leaves the handle null, after which lookups answer null too, so a test has to
// check Handle before it calls an entry.
class LoadedMervane {
public:
    LoadedMervane() : handle_(dlopen(testsupport::MervaneLibrary().c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_ == nullptr)
            ADD_FAILURE() << "dlopen " << testsupport::MervaneLibrary() << ": " << dlerror();
    }
    ~LoadedMervane()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    // Two owners of one handle would each call dlclose on it.
    LoadedMervane(const LoadedMervane&) = delete;
    LoadedMervane& operator=(const LoadedMervane&) = delete;

    void* Handle() const { return handle_; }
    void* Symbol(const char* name) const { return handle_ == nullptr ? nullptr : dlsym(handle_, name); }
    // dlsym returns an untyped address, so the call is right only while the export keeps the
    // signature of CdfsFormat.
    FormatEntry Format() const { return reinterpret_cast<FormatEntry>(Symbol("Format")); }
    ChkdskEntry Chkdsk() const { return reinterpret_cast<ChkdskEntry>(Symbol("Chkdsk")); }

private:
    void* handle_;
};
