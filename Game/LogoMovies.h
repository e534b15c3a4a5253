#pragma once
// The logo sequence: at the first start without a quick load, "NOMENU" or "NOINTRO",
// three logo movies play one after another and then the main menu opens.
//
// The chain is driven by the movie player's post-movie callbacks: each movie starts
// with a callback that runs when it ends or is skipped (or at once when it cannot be
// played), and that callback starts the next. Between two movies the screen is
// cleared to black, so the last picture of one movie does not stay up while the next
// opens; before the last the loading text is drawn into both buffers. The main loop
// runs meanwhile. Main thread only.

// Selects the default pointer, hides it and starts "Logo1" (the start-up's last step).
void Start_Logo_Movies();

// The post-movie callbacks of "Logo1", "Logo2" and "Logo3".
bool Logo1_Done();
bool Logo2_Done();
bool Logo3_Done();
