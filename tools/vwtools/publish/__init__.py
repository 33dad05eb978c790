"""What leaves the project: upload files and problem packages.

Reads the programs' sources, the build's bundles and validators and a test
set; writes one-file sources, package directories and their zips,
statements with their pictures.  May use judge (the package writer judges its
submissions into their folders) and make.
"""
