// halbrun: the base edition, built from the same shared code as galdrun. Its record is
// installed before anything reads the edition; the start-up is the shared one.

#include "Game/Korvadyn.h"
#include "base-edition/BaseEdition.h"

int main(int argc, char** argv)
{
    Install_Edition(&BaseEdition);
    return Game_Main(argc - 1, argv + 1);
}
