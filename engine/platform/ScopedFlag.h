#pragma once
// ScopedFlag: a flag that is set for as long as a scope runs (e.g. a poll() that must not
// re-enter itself from the call-backs it runs).
namespace engine {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

} // namespace engine
