#pragma once

#include "series/WSeries.h"

// A series over samples that the caller owns, for engine calls that take a WSeries: nothing is
// copied, and nothing is freed when it goes. Its length is fixed: resize throws std::logic_error
// rather than release memory that the series does not own. The samples must outlive it.
class BorrowedSeries : public wshrink::WSeries {
public:
    BorrowedSeries(double* samples, int count);
    ~BorrowedSeries() override;

    int resize(int n) override;
};
