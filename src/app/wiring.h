// The composition root's one job beyond start-up: a program state whose seven
// forms are made from their layouts and wired to their subsystems' handlers
// on first use. Only this folder includes every screen.
#pragma once

#include <memory>

#include "program/vesta.h"

std::unique_ptr<Vesta> MakeVesta(rt::App& app);
