#include "ROZuv/QVMath/Matrix2.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/GaussJordan.h"

void Matrix2::Invert(Matrix2* out) const
{
    QV_ASSERT(out != NULL);
    if (out == NULL) return;
    Matrix2 work = *this;
    Matrix2 result;
    result.Make_Identity();
    if (!Gauss_Jordan_Invert<2>(work.Row, result.Row)) {
        QV_ASSERT(0);
        out->Make_Identity();
        return;
    }
    *out = result;
}
