#pragma once
// Automaton node and node queue (placeholder until implemented).
