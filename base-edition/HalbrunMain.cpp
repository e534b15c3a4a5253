// halbrun: the base edition, built from the same shared code as galdrun.
//
// The program entry starts only what has been built so far and exits 0; the ordered
// start-up of the managers and the main loop join it as their subsystems land.

int main()
{
    return 0;
}
