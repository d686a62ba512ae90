// The program's entry: everything it does lives in the game library.
#include "CApplication.h"

int main()
{
    return CApplication::Run();
}
