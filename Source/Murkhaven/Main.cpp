// The program's entry: everything it does lives in the game library.
#include "CApplication.h"
#include "GameWindow.h"

int main()
{
    PYX::InstallMessageBoxHandler();
    return CApplication::Run();
}
