#pragma once
// Gauss-Jordan inversion with partial pivoting, the one algorithm behind the 4x4 and
// the 2x2 matrix inverses. It works on whole rows (scaling, subtraction, swaps), in
// the same order for every size, so both inverses round alike.

#include <utility>

#include "ROZuv/QVMath/QVMath.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/QVMath/Vector4.h"

inline float& Row_Element(Vector4& row, int column) { return row[column]; }
inline float& Row_Element(Vector2& row, int column) { return column == 0 ? row.X : row.Y; }

// work holds the matrix and is used up; result holds the identity and receives the
// inverse. For each column the row with the strictly largest magnitude from the
// diagonal down becomes the pivot. False, with result unfinished, when a pivot is
// exactly 0: the caller reports the singular matrix and falls back to the identity.
template <int N, class Row>
bool Gauss_Jordan_Invert(Row* work, Row* result)
{
    for (int i = 0; i < N; ++i) {
        int pivot = i;
        for (int r = i + 1; r < N; ++r) {
            if (QVMath::Fabs(Row_Element(work[r], i)) > QVMath::Fabs(Row_Element(work[pivot], i))) pivot = r;
        }
        if (pivot != i) {
            std::swap(work[i], work[pivot]);
            std::swap(result[i], result[pivot]);
        }
        float p = Row_Element(work[i], i);
        if (p == 0.0f) return false;
        float inv = 1.0f / p;
        work[i] = work[i] * inv;
        result[i] = result[i] * inv;
        for (int j = 0; j < N; ++j) {
            if (j == i) continue;
            float f = Row_Element(work[j], i);
            result[j] = result[j] - result[i] * f;
            work[j] = work[j] - work[i] * f;
        }
    }
    return true;
}
