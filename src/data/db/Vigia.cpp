/*
 * A shared watch function: each VigiaSentencia installs its own and restores the one it replaced
 * when destroyed.
 */
#include "Vigia.h"

#include <utility>

namespace db {

namespace {

std::function<bool()> &vigia()
{
    static std::function<bool()> v;
    return v;
}

} // namespace

VigiaSentencia::VigiaSentencia(std::function<bool()> seguir)
    : m_anterior(std::exchange(vigia(), std::move(seguir)))
{
}

VigiaSentencia::~VigiaSentencia()
{
    vigia() = std::move(m_anterior);
}

bool SeguirSentencia()
{
    const std::function<bool()> &v = vigia();
    // An empty watch means nobody watches: go on.
    return !v || v();
}

}
