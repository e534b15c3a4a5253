#include "ROZuv/QVMath/Matrix2.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/GaussJordan.h"

void Matrix2::Invert(Matrix2* set_inverse) const
{
    QV_ASSERT(set_inverse!=NULL);
    if (set_inverse == NULL) return;
    Matrix2 work = *this;
    Matrix2 result;
    result.Make_Identity();
    if (!Gauss_Jordan_Invert<2>(work.Row, result.Row)) {
        QV_ASSERT(0);
        set_inverse->Make_Identity();
        return;
    }
    *set_inverse = result;
}
