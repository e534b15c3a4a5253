#include "ROZuv/QVMath/Matrix2.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"

namespace
{
    float& At(Vector2& row, int column) { return column == 0 ? row.X : row.Y; }
}

void Matrix2::Invert(Matrix2* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    Matrix2 work = *this;
    Matrix2 result;
    result.Make_Identity();
    for (int i = 0; i < 2; ++i) {
        int pivot = i;
        if (i == 0 && QVMath::Fabs(At(work[1], 0)) > QVMath::Fabs(At(work[0], 0))) pivot = 1;
        if (pivot != i) {
            Vector2 t = work[i]; work[i] = work[pivot]; work[pivot] = t;
            t = result[i]; result[i] = result[pivot]; result[pivot] = t;
        }
        float p = At(work[i], i);
        if (p == 0.0f) {
            QV_ASSERT(0);
            out->Make_Identity();
            return;
        }
        float inv = 1.0f / p;
        work[i] = work[i] * inv;
        result[i] = result[i] * inv;
        int j = 1 - i;
        float f = At(work[j], i);
        result[j] = result[j] - result[i] * f;
        work[j] = work[j] - work[i] * f;
    }
    *out = result;
}
