// page_frames (web): the menu's frames, paced by the browser, and the end of the game in a page.
#pragma once

// Sleeps until the browser's next animation frame: the menu draws one frame for each frame the
// display shows, and none while the page is hidden.
void wait_for_page_frame();

// Ends the program with the status, and the page hears of it (Module.onExit).
void end_page_game(int status);
