#pragma once

#include <initializer_list>
#include <vector>

// The cases of a table of register routes, each once as given (the normal exchange) and once more with its
// `fast` member set ("Быстрый обмен"): the same expectations hold in both modes.
template <class Route> std::vector<Route> inBothModes(std::initializer_list<Route> routes) {
    std::vector<Route> out(routes);
    for (Route route : routes) {
        route.fast = true;
        out.push_back(route);
    }
    return out;
}
