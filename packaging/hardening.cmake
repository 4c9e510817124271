# Hardening as Debian builds its own packages. Where dpkg-buildflags is at hand, the flags are
# the ones it adds for hardening, so each release gets its own set (Debian 13's includes
# -fstack-clash-protection and -fcf-protection, Debian 12's does not). The optimisation, debugging
# and file-path flags it also gives stay the build type's, so only what it adds with every
# hardening feature on (-z now included), and not with all of them off, is taken.
# A Debian package build gets all its flags from the environment and sets DRAVIK_HARDENING off.

# One kind of flags (CPPFLAGS, CXXFLAGS, LDFLAGS) with every hardening feature on, less those
# the same kind has with every feature off.
function(dravik_dpkg_hardening_flags kind out)
    foreach(setting on off)
        if(setting STREQUAL on)
            set(features hardening=+all)
        else()
            set(features hardening=-all)
        endif()
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${features}
                ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags_${setting}
            OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags_${setting} UNIX_COMMAND "${flags_${setting}}")
    endforeach()
    if(flags_off)
        list(REMOVE_ITEM flags_on ${flags_off})
    endif()
    set(${out} ${flags_on} PARENT_SCOPE)
endfunction()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

option(DRAVIK_HARDENING "Add the hardening flags of dpkg-buildflags (the usual ones without it)" ON)
if(DRAVIK_HARDENING)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        dravik_dpkg_hardening_flags(CPPFLAGS hardening_cppflags)
        dravik_dpkg_hardening_flags(CXXFLAGS hardening_cxxflags)
        dravik_dpkg_hardening_flags(LDFLAGS hardening_ldflags)
    else()
        # Outside Debian: a stack protector, checked libc calls, and relocations made read-only
        # once resolved at start-up.
        set(hardening_cppflags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
        set(hardening_cxxflags -fstack-protector-strong)
        set(hardening_ldflags -Wl,-z,relro -Wl,-z,now)
    endif()
    # The libc checks need the optimiser; without it glibc only warns that they are off.
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        list(FILTER hardening_cppflags EXCLUDE REGEX "_FORTIFY_SOURCE")
    endif()
    set(hardening_compile_flags ${hardening_cppflags} ${hardening_cxxflags})
    list(JOIN hardening_compile_flags " " compiling)
    list(JOIN hardening_ldflags " " linking)
    message(STATUS "Hardening: compiling with ${compiling}; linking with ${linking}")
    add_compile_options(${hardening_compile_flags})
    add_link_options(${hardening_ldflags})
endif()
