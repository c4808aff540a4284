// A record made anew for every input, in storage that stays mapped for the whole run. The scene
// and sound records are half a megabyte (the subtitle table); allocating that per input had the
// allocator map fresh pages and the kernel clear them every time, which cost as much as the input
// itself. Built in place, each input still starts from a record exactly as its constructor leaves it.
#pragma once

#include <memory>

template <class T>
class FreshRecord {
public:
    FreshRecord() : record_(std::construct_at(reinterpret_cast<T*>(storage_))) {}
    ~FreshRecord() { std::destroy_at(record_); }
    FreshRecord(const FreshRecord&) = delete;
    FreshRecord& operator=(const FreshRecord&) = delete;

    T& operator*() const { return *record_; }
    T* operator->() const { return record_; }

private:
    // One record of each type at a time: inputs run one after the other.
    alignas(T) static inline unsigned char storage_[sizeof(T)];
    T* record_;
};
