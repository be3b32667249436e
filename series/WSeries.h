#pragma once

namespace wshrink {

// A sample series: a count and an owned array of double-precision samples.
//
// New arrays are filled with 0.0. Allocation failures throw std::bad_alloc and leave the series as
// it was; nothing else throws. Series are handled through pointers and references, never copied.
class WSeries {
public:
    WSeries();
    // A count of 0 or less gives one sample.
    explicit WSeries(int n);
    virtual ~WSeries();
    WSeries(const WSeries&) = delete;
    WSeries& operator=(const WSeries&) = delete;

    // Replaces the array with n zeroed samples (none for n <= 0); the old samples are not kept.
    virtual int resize(int n);

    // Reads up to length numbers into the samples, in index order. Samples after the first failed
    // extraction keep their values; a missing file reads as empty. Reports nothing.
    void ReadASCII(const char* fileName);
    // Writes every sample as "%e \n" in text mode; mode 1 appends, any other mode replaces.
    // An open or write failure is reported as one line on the diagnostic stream.
    void DumpASCII(const char* fileName, int mode);

    int length;
    double* data;
};

} // namespace wshrink
