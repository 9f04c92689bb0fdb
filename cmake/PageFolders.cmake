# The folders of a data set that a page made by qeb-page holds: the ones the
# demo reads its files from, as it spells them. The page's data loaders,
# made with the program (src/shell), create exactly these in the page's
# file system before the files arrive; qeb-page packs the files of these
# folders (in any letter case) and of the data folder itself.
set(QEB_PAGE_FOLDERS Data Data/anim1 Data/anim2 Data/anim3)
