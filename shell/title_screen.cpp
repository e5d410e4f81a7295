/*
 * Paints the start screen in layers on 80 by 25 cells, then holds it until a key is pressed. Later
 * drawing covers earlier drawing, so the order matters: first the solid block, then the texts and
 * shaded bars on it, and the frames last.
 */
#include "console/text/cp437.h"
#include "shell/application.h"

namespace tresovia {

using console::cp437;

namespace {

// The product name in block letters, three rows of half blocks.
constexpr const char* kBannerRows[] = {
    "▀▀█▀▀  █▀▀▀█  █▀▀▀   █▀▀▀▀   █▀▀▀█  █   █  ▀  █▀▀▀█",
    "  █    █▀▀█▀  █▀     ▀▀▀▀▀█  █   █  ▀▄ ▄▀  █  █▀▀▀█",
    "  █    █  ▀▄  █▄▄▄▄  ▄▄▄▄▄█  █▄▄▄█   ▀▄▀   █  █   █",
};

}  // namespace

void Application::titleScreen() {
  console::Screen& screen = con_.screen;
  screen.selectTextMode(80, 25);
  screen.setColours(2);
  screen.clear();

  screen.setColours(8);
  // Character 219 is the full block of code page 437. Sixty of them centred cover columns 11 to
  // 70, the columns where the side boxes below meet the block.
  for (int row = 5; row <= 19; ++row) PrintCentred(screen, row, repeat(219, 60));
  screen.setColours(12);
  PrintCentred(screen, 8, "PROGRAMME De GESTION /IMMOBILISATION/ EMPRUNT");

  constexpr int kBannerColours[] = {2, 13, 11};
  for (int i = 0; i < 3; ++i) {
    screen.setColours(kBannerColours[i]);
    // Converted to one byte per cell first, because a half block takes three bytes in UTF-8 and
    // would upset the centring. The rows land on 11, 12 and 13.
    PrintCentred(screen, 11 + i, cp437(kBannerRows[i]));
  }
  // Still in colour 11, left by the last banner row.
  PrintCentred(screen, 16, repeat(176, 40));
  screen.setColours(12);
  PrintCentred(screen, 17, repeat(177, 50));
  screen.setColours(14);
  PrintCentred(screen, 18, repeat(178, 60));

  screen.setColours(4);
  PrintCentred(screen, 24, "appuyez sur une touche");

  screen.setColours(13);
  DrawBox(screen, 5, 8, 19, 11);
  DrawBox(screen, 5, 70, 19, 73);
  DrawBox(screen, 3, 11, 4, 70);
  DrawBox(screen, 20, 11, 21, 70);

  // Drops keys typed earlier, which would otherwise dismiss the screen at once.
  con_.keyboard.discardPending();
  con_.keyboard.waitKey();
}

}  // namespace tresovia
