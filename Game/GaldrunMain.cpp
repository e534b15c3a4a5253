// galdrun: the expansion edition. The shared code's default edition is the expansion's,
// so its record is installed as it stands.

#include "Game/Korvadyn.h"
#include "ROZuv/Edition.h"

int main(int argc, char** argv)
{
    Install_Edition(&ExpansionEdition);
    return Game_Main(argc - 1, argv + 1);
}
