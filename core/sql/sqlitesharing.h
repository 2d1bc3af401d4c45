#pragma once

#include <QString>

struct sqlite3;

// Readies an open SQLite connection for the other terminals of the computer that work on the
// same files.
//
// Turns at the write lock: a terminal that finds the lock taken sleeps until a write
// transaction on a file of the same folder ends, then tries again, until `lockWaitMs` has
// passed and the statement fails as locked. The ends are counted in a small file beside the
// databases ("commits.wake", the owner's only), which every terminal of the folder maps and
// sleeps on, so a waiting one wakes as the holder commits or rolls back instead of napping
// while the lock lies free. No sleep lasts longer than 1 ms: an end that sends no wake-up (a
// terminal that died holding the lock, another program, a transaction that wrote nothing)
// is noticed that late at most. Without that file the terminal naps 0.1 to 1 ms of random
// length between tries. SQLite's own wait sleeps up to 100 ms between tries, so the lock
// lies free while the waiting ones sleep, and a terminal that has waited long loses it again
// and again to one that just came.
//
// Checkpoints: a commit folds the log back into its file when the log has grown by 1000
// pages since this process last tried. SQLite's own hook tries at every commit past 1000
// pages; while other terminals' reads keep the log from starting over, that is a checkpoint
// and two more syncs at every commit.
//
// The page cache: SQLite empties a connection's cache whenever another terminal has written
// the file, and fills it again in the next transaction. Freed heap up to 4 MB stays with the
// process (process-wide, from the first call on), so that this is not a return of the pages
// to the system and a fault on each of them at every transaction.
void ShareWithOtherTerminals(sqlite3* connection, int lockWaitMs);
