#include "platform/help_text.h"

// The installed command puts the picture beside the page; the guide is the manual page
// and the packaged Markdown, or the sources' own.
extern const std::string_view SystemHelp =
    "Obrázek zapojeni.bmp, který stránka ukazuje, sem příkaz z balíčku zkopíruje sám.\n"
    "Program počítá s tmavým (černým) pozadím terminálu: zvolte tmavý profil, nebo\n"
    "spusťte terminál s černým pozadím, třeba xterm -bg black -fg grey.  Návod:\n"
    "man kombinace, /usr/share/doc/kombinace/navod.md.gz, ve zdrojích docs/navod.md.\n";
