#include "platform/help_text.h"

// The zip holds the picture and the guide beside the program; the console's background
// is set in the window's properties, Windows Terminal's by its colour scheme.
extern const std::string_view SystemHelp =
    "Obrázek zapojeni.bmp, který stránka ukazuje, je v archivu vedle kombinace.exe.\n"
    "Program počítá s tmavým (černým) pozadím okna: nastavte ho ve Vlastnostech okna\n"
    "(Barvy, Pozadí obrazovky), ve Windows Terminal zvolte tmavé schéma (Campbell).\n"
    "Návod: navod.txt vedle kombinace.exe.\n";
