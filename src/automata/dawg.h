#pragma once
// Suffix automaton (placeholder until implemented).
