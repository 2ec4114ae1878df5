# kovra_header_check(): the target kovra_header_check compiles every header of
# the program folders on its own, in a file that includes just that header (and
# after it, for a class moc reads, moc's code of the header), with the include
# folders and Qt modules of the libraries and no precompiled header. A header
# that names what it does not include then fails here, though the precompiled
# headers or an earlier include hide it in the program's own files.
function(kovra_header_check)
  set(folders platform common kovratest kovraprogram kovradebug kovrareport)
  set(patterns)
  foreach(folder ${folders})
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${patterns})
  list(SORT headers)

  set(libs)
  foreach(lib platform common kovratest kovraprogram_lib kovradebug_lib kovrareport_lib)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()

  set(out_dir ${CMAKE_BINARY_DIR}/header_check)
  set(include_dirs "$<TARGET_PROPERTY:kovra_header_check,INCLUDE_DIRECTORIES>")
  set(sources)
  set(moc_sources)
  foreach(header ${headers})
    set(content "#include \"${header}\"\n")
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} moc_macros REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
    if(moc_macros)
      # moc's own command (qt6_wrap_cpp would mark the header as no longer
      # AUTOMOC's); -i: the file below includes the header itself.
      get_filename_component(dir ${header} DIRECTORY)
      get_filename_component(name ${header} NAME_WE)
      set(moc_source ${out_dir}/${dir}/moc_${name}.cpp)
      add_custom_command(
        OUTPUT ${moc_source}
        COMMAND Qt6::moc -i "-I$<JOIN:${include_dirs},;-I>" -o ${moc_source} ${CMAKE_SOURCE_DIR}/${header}
        DEPENDS ${CMAKE_SOURCE_DIR}/${header} Qt6::moc
        COMMAND_EXPAND_LISTS VERBATIM)
      list(APPEND moc_sources ${moc_source})
      string(APPEND content "#include \"${moc_source}\"\n")
    endif()
    set(source ${out_dir}/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "${content}" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  # Built before the files that include them, compiled only there.
  set_source_files_properties(${moc_sources} PROPERTIES HEADER_FILE_ONLY ON)

  add_library(kovra_header_check OBJECT ${sources} ${moc_sources})
  # The libraries' include folders and definitions, not the libraries: the
  # check need not wait for them to be built.
  foreach(lib ${libs})
    target_include_directories(kovra_header_check PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(kovra_header_check PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_options(kovra_header_check PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  set_target_properties(kovra_header_check PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Nothing of it is linked or run: compiling unoptimised without debug
  # information keeps it quick.
  target_compile_options(kovra_header_check PRIVATE -O0 -g0)
  set_target_properties(kovra_header_check PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
endfunction()
