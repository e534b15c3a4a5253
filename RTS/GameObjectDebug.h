#pragma once
// Lock-step verification of game objects: the per-object checksum that the manager sums
// into the frame checksum, and the fixed-layout text dump that lets the dumps of two
// machines be compared line by line.
//
// The checksum covers position, facing and a non-zero health, read as raw bit patterns
// (a NaN health counts as one canonical pattern, so two machines that both hold a NaN
// agree), and the locomotor state only while deep synchronisation holds for the whole
// game: a switch that one machine alone has on must never change what is compared.
//
// The dump appends plain 8-bit text with CR-LF line ends to the caller's buffer. Every
// line (and every piece of a long line) is appended only when it fits entirely in the
// space left; a line that does not fit is skipped, later shorter lines may still go in.

#include <cstdint>

class GameObjectClass;

// This machine's deep-synchronisation switch ("DEEPSYNC", the deep-sync console command).
extern bool DeepSyncEnabled;
// Set by the game's set-up when every machine of a multiplayer game runs with deep
// synchronisation; the checksum reads the locomotor state in multiplayer only then.
extern bool DeepSyncAgreedByAllPlayers;
// Whether deep synchronisation holds game-wide: the local switch in a single-player
// game, the local switch and the agreement of every player in a multiplayer game.
bool Is_Deep_Sync_Game_Wide();

// The raw bits of a float as the checksum reads them; every NaN gives 0x7FC00000.
uint32_t Checksum_Float_Bits(float value);

// Appends the object's description to buffer (which holds a terminated string and has
// space characters free); *appended and the result receive the characters appended.
int Write_Object_Debug_Text(GameObjectClass* object, char* buffer, int space, int* appended);
