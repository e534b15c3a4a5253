// halbrun: the base edition, built from the same shared code as galdrun. Its record is
// installed before anything reads the edition.

#include "base-edition/BaseEdition.h"

int main()
{
    Install_Edition(&BaseEdition);
    return 0;
}
